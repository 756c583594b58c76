// The library's resources as data compiled into the module: the string table (the one
// source of truth is strings.tsv beside this file) and the symbol bitmap's BMP bytes.
// The Windows build also compiles them into real resources from the same sources.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace zorvanel::resources {

struct StringEntry {
  std::uint32_t id;  // language x 1000 + n
  std::u16string_view text;
};

// Every entry of every language, sorted by id.
std::span<const StringEntry> stringTable();

// The 13 languages of the table, as Windows primary language numbers.
std::span<const std::uint16_t> languages();

// The file bytes of the bitmap "Image0" (a 16 by 16, 16-colour BMP).
std::span<const unsigned char> image0Bitmap();

}  // namespace zorvanel::resources
