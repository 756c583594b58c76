#include "UCouElec/fen_cou_elec.hpp"
#include "platform/platform.hpp"
