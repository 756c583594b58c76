// A file's bytes read whole and written whole, for tests that check what a write left.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace zorvanel::testsupport {

using Bytes = std::vector<unsigned char>;

inline Bytes contentOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void put(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

}  // namespace zorvanel::testsupport
