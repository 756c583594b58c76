// The colours of the windows and of the toolkit that draws them, in one place. A colour is
// written as Windows writes it, 0x00BBGGRR: controls, pens, canvas pixels and the window
// definitions all use this one order.
#pragma once

#include <cstdint>

namespace zorvanel {

using Colour = std::uint32_t;

constexpr Colour rgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return static_cast<Colour>(red) | (static_cast<Colour>(green) << 8) |
         (static_cast<Colour>(blue) << 16);
}
constexpr std::uint8_t redOf(Colour c) {
  return static_cast<std::uint8_t>(c & 0xFFu);
}
constexpr std::uint8_t greenOf(Colour c) {
  return static_cast<std::uint8_t>((c >> 8) & 0xFFu);
}
constexpr std::uint8_t blueOf(Colour c) {
  return static_cast<std::uint8_t>((c >> 16) & 0xFFu);
}

// The Windows standard values of the colours the windows name.
inline constexpr Colour kBlack = rgb(0, 0, 0);
inline constexpr Colour kWhite = rgb(255, 255, 255);
inline constexpr Colour kLime = rgb(0, 255, 0);
inline constexpr Colour kYellow = rgb(255, 255, 0);
inline constexpr Colour kMaroon = rgb(128, 0, 0);  // dark red
inline constexpr Colour kGreen = rgb(0, 128, 0);
inline constexpr Colour kGrey = rgb(128, 128, 128);
// The standard scheme's system colours.
inline constexpr Colour kButtonFace = rgb(240, 240, 240);
inline constexpr Colour kWindowBackground = rgb(255, 255, 255);

// Leaves the toolkit's own default for the kind (window background, button face, text).
inline constexpr Colour kDefaultColour = 0xFFFFFFFFu;

}  // namespace zorvanel
