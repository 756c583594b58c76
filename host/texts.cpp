/*
 * Looks up texts by plain number against a fixed list of languages, and fills host buffers piece
 * by piece. A lookup first settles the language, then the number. A writer keeps its position
 * between pieces, so chained pieces continue where the last one ended, over its terminating zero.
 */
#include "host/texts.hpp"

#include <algorithm>
#include <array>
#include <type_traits>

#include "host/library_state.hpp"
#include "platform/platform.hpp"

namespace zorvanel {
namespace {

// Windows primary language numbers the string table has.
constexpr std::array<std::uint16_t, 13> kLanguages{1, 4, 7, 9, 10, 12, 13, 16, 17, 22, 25, 33, 57};
constexpr std::uint16_t kEnglish = 9;
constexpr std::uint16_t kNumbersPerLanguage = 1000;

}  // namespace

std::u16string_view text(std::uint16_t n) {
  LibraryState& state = libraryState();
  std::uint16_t language = state.language();
  if (std::find(kLanguages.begin(), kLanguages.end(), language) == kLanguages.end()) {
    language = kEnglish;
    // Storing the replacement means later lookups find a listed language: a stored 8 becomes 9
    // here.
    state.storeLanguage(language);
  }
  if (n >= kNumbersPerLanguage) return {};
  // Each language owns a block of 1000 numbers: language 12 and text 360 give 12360.
  return platform::loadString(static_cast<std::uint32_t>(language) * kNumbersPerLanguage + n);
}

HostTextWriter::HostTextWriter(char16_t* destination, std::int32_t capacity) noexcept
    : destination_(capacity >= 1 ? destination : nullptr),
      room_(destination_ != nullptr ? std::int64_t{capacity} - 1 : 0) {
  // Makes the buffer a valid empty text even if no piece follows. Capacity 1 leaves room_ at 0, so
  // this zero is all it can hold.
  if (destination_ != nullptr) destination_[0] = u'\0';
}

template <class Piece>
void HostTextWriter::appendPiece(const Piece& piece) noexcept {
  if (destination_ == nullptr || cut_) return;
  for (auto unit : piece) {
    // Reached only with a unit still to write, so a piece that fits exactly does not count as cut.
    if (length_ == room_) {
      cut_ = true;
      break;
    }
    destination_[length_++] = static_cast<char16_t>(static_cast<std::make_unsigned_t<decltype(unit)>>(unit));
  }
  destination_[length_] = u'\0';
}

HostTextWriter& HostTextWriter::operator<<(std::u16string_view piece) noexcept {
  appendPiece(piece);
  return *this;
}

HostTextWriter& HostTextWriter::operator<<(std::string_view asciiPiece) noexcept {
  appendPiece(asciiPiece);
  return *this;
}

}  // namespace zorvanel
