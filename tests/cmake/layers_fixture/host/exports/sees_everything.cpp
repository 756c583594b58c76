#include "UCouElec/fen_cou_elec.hpp"
#include "toolkit/displays/display_choice.hpp"
