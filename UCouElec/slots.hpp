// The four user-curve slots: one file each, in the current directory, named the same for
// the existence test at opening and for the slot command.
#pragma once

#include <string>

namespace zorvanel::editor {

inline constexpr int kSlots = 4;

// "Utilis1T.fuy" .. "Utilis4T.fuy" for slots 1 to 4.
inline std::string slotFileName(int slot) {
  return "Utilis" + std::to_string(slot) + "T.fuy";
}

}  // namespace zorvanel::editor
