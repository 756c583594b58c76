// The library's resources as data compiled into the module: the string table (the one
// source of truth is strings.tsv beside this file) and the bitmaps' BMP bytes (drawn by
// bitmaps/make_bitmaps.cpp). The Windows build also compiles them into real resources from
// the same sources.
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

struct BitmapEntry {
  std::string_view name;                // the resource name: "Image0", "OSCILLO", "Sinus"
  std::span<const unsigned char> file;  // a 16-colour BMP file
};

// Every bitmap of the library: the symbol "Image0", the oscilloscope screen "OSCILLO", the
// slot pictures "UTIL" and "UTILU" and the eight shape pictures, named after their buttons.
std::span<const BitmapEntry> bitmaps();

// The file bytes of the bitmap of that name, matched regardless of ASCII case as Windows
// matches resource names; empty when there is none.
std::span<const unsigned char> bitmapFile(std::string_view name);

}  // namespace zorvanel::resources
