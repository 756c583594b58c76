// The editor's pictures, by their resource names.
#pragma once

#include <span>
#include <string_view>

#include "resources/resource_data.hpp"

namespace zorvanel::editor {

inline constexpr std::string_view kScreenPictureName = "OSCILLO";  // the oscilloscope screen
inline constexpr std::string_view kEmptySlotPictureName = "UTIL";  // FONC crossed out
inline constexpr std::string_view kUsedSlotPictureName = "UTILU";  // FONC

// The BMP file of a library picture; empty when there is none.
inline std::span<const unsigned char> editorPicture(std::string_view name) {
  return resources::bitmapFile(name);
}

}  // namespace zorvanel::editor
