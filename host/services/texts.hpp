// Localised texts and the host's text buffers.
#pragma once

#include <cstdint>
#include <string_view>

#include "resources/text_id.hpp"

namespace zorvanel {

using resources::TextId;

// Text n in the stored language: the one text lookup. An unsupported stored language is
// replaced by English (9) for good; a number the table lacks (or n >= 1000, which would
// reach another language's numbers) gives an empty text.
std::u16string_view text(TextId n);

// Writes a text into a host buffer piece by piece: the first piece replaces the old
// content, later pieces are appended, and the whole never holds more than capacity - 1
// units before its terminating zero. A piece that does not fit is cut and every piece
// after it adds nothing. A capacity below 1 (or a null buffer) writes nothing at all.
class HostTextWriter {
 public:
  HostTextWriter(char16_t* destination, std::int32_t capacity) noexcept;
  HostTextWriter& operator<<(std::u16string_view piece) noexcept;
  HostTextWriter& operator<<(std::string_view asciiPiece) noexcept;

 private:
  template <class Piece>
  void appendPiece(const Piece& piece) noexcept;
  char16_t* destination_;
  std::int64_t room_;  // units still available before the terminating zero
  std::int64_t length_ = 0;
  bool cut_ = false;
};

// Copies a whole text into a host buffer, cut to capacity - 1 units.
inline void copyToHost(char16_t* destination, std::int32_t capacity, std::u16string_view text) {
  HostTextWriter{destination, capacity} << text;
}

}  // namespace zorvanel
