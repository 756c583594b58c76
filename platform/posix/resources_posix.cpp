/*
 * Serves strings and bitmaps from the resource tables built into the library, handing bitmap
 * decoding and freeing to the resources functions.
 */
#include <algorithm>

#include "platform/platform.hpp"
#include "resources/bitmap_decoder.hpp"
#include "resources/resource_data.hpp"

namespace zorvanel::platform {

std::u16string_view loadString(std::uint32_t id) {
  const auto table = resources::stringTable();
  // The binary search needs the table in ascending id order; for a missing id it stops at the next
  // larger one, hence the second check.
  const auto found = std::lower_bound(
      table.begin(), table.end(), id,
      [](const resources::StringEntry& entry, std::uint32_t wanted) { return entry.id < wanted; });
  if (found == table.end() || found->id != id) return {};
  return found->text;
}

void* loadBitmap(std::string_view name) {
  return resources::decodeBitmap(resources::bitmapFile(name));
}

void deleteBitmap(void* bitmap) {
  resources::freeBitmap(static_cast<ZvPosixBitmap*>(bitmap));
}

}  // namespace zorvanel::platform
