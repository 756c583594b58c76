/*
 * Finds a bitmap's bytes by a linear search of the bitmap table, folding only ASCII A to Z, so
 * "oscillo" finds "OSCILLO" and an unknown name yields an empty span.
 */
#include "resources/resource_data.hpp"

#include <algorithm>

namespace zorvanel::resources {

namespace {

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameName(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

std::span<const unsigned char> bitmapFile(std::string_view name) {
  for (const BitmapEntry& entry : bitmaps()) {
    if (sameName(entry.name, name)) return entry.file;
  }
  return {};
}

}  // namespace zorvanel::resources
