// The internal resistance as the windows and the info text treat it.
#pragma once

namespace zorvanel {

// Resistances of 1e10 ohms and more mean "no resistance": shown as "0".
inline constexpr double kShownResistanceLimit = 1e10;

// What stands for "no resistance" when a text is not a number or below 1 ohm.
inline constexpr double kNoResistance = 1e15;

// The resistance a validation stores for the value read from its field.
inline double validatedResistance(double ohms) {
  return ohms >= 1.0 ? ohms : kNoResistance;  // NaN fails the comparison too
}

}  // namespace zorvanel
