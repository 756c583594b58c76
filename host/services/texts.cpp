/*
 * Turns a text number and the stored language into one string-table number, and writes text into
 * bounded host buffers. The lookup may change the language in the shared library state. Both
 * stream operators go through appendPiece, which ends the buffer with a zero after each piece it
 * handles.
 */
#include "host/services/texts.hpp"

#include <algorithm>
#include <type_traits>

#include "host/services/library_state.hpp"
#include "platform/platform.hpp"
#include "resources/resource_data.hpp"

namespace zorvanel {
namespace {

constexpr std::uint16_t kEnglish = 9;
constexpr std::uint16_t kNumbersPerLanguage = 1000;

}  // namespace

std::u16string_view text(TextId id) {
  const auto n = static_cast<std::uint16_t>(id);
  LibraryState& state = libraryState();
  std::uint16_t language = state.language();
  const auto languages = resources::languages();
  if (std::find(languages.begin(), languages.end(), language) == languages.end()) {
    language = kEnglish;
    state.storeLanguage(language);
  }
  // Tested after the language check, so even a rejected number can reset the stored language. With
  // language 9, number 1000 would give 10000, which is number 0 of language 10.
  if (n >= kNumbersPerLanguage) return {};
  return platform::loadString(static_cast<std::uint32_t>(language) * kNumbersPerLanguage + n);
}

HostTextWriter::HostTextWriter(char16_t* destination, std::int32_t capacity) noexcept
    : destination_(capacity >= 1 ? destination : nullptr),
      room_(destination_ != nullptr ? std::int64_t{capacity} - 1 : 0) {
  if (destination_ != nullptr) destination_[0] = u'\0';
}

template <class Piece>
void HostTextWriter::appendPiece(const Piece& piece) noexcept {
  if (destination_ == nullptr || cut_) return;
  for (auto unit : piece) {
    if (length_ == room_) {
      cut_ = true;
      break;
    }
    // Going through the unsigned type stops a negative char from being sign-extended: byte 0xE9
    // becomes 0x00E9, not 0xFFE9.
    destination_[length_++] =
        static_cast<char16_t>(static_cast<std::make_unsigned_t<decltype(unit)>>(unit));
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
