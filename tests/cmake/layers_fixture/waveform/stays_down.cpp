#include "platform/floating_point.hpp"
#include "waveform/evaluator.hpp"
#include "zorvanel/zorvanel.h"
