// The text of the Cairo-drawn windows (the X11 display and the window PNGs): Pango on
// Cairo, loaded at run time as Cairo is, so that fontconfig finds a font for every script
// (CJK, Devanagari, Arabic, Hebrew) and HarfBuzz shapes it (Arabic joined, right-to-left
// runs in reading order). Without Pango the texts fall back to Cairo's own text with one
// font, and say so once.
#pragma once

#include <cairo.h>

#include <iosfwd>
#include <string>

#include "toolkit/displays/text_fit.hpp"
#include "toolkit/form.hpp"

namespace zorvanel::toolkit {

inline constexpr double kTextSize = 11.0;     // pixels: every window text at its full size
inline constexpr double kCaptionFloor = 8.0;  // a caption shrinks no further, then is cut
inline constexpr double kFieldFloor = 6.0;    // a masked field's text is never cut above this
inline constexpr double kTextMargin = 2.0;    // left free on each side of most texts' boxes

// How a text too wide for its box at the floor size gives way.
enum class Overflow {
  EndEllipsis,    // a caption keeps its beginning: "Réinitialiser F…"
  StartEllipsis,  // a field keeps its end, where typing goes: "…,0000e+00"
};

struct TextStyle {
  double floor = kCaptionFloor;
  Overflow overflow = Overflow::EndEllipsis;
  double margin = kTextMargin;  // left free on each side
};

// Whether Pango on Cairo could be loaded (libpangocairo-1.0.so.0).
bool pangoLoaded();

// Where the text layer says, once each, that Pango is missing or that some characters
// have no font; null (the default) keeps it quiet.
void setTextWarnings(std::ostream* errors);

// How `utf8` fits a box `room` pixels wide (the style's margins already taken off).
TextFit fitText(const std::string& utf8, double room, const TextStyle& style);

// Writes `utf8` in the box (x, y, w, h) less the style's margins, vertically centred, aligned as
// asked, at the size that fits it (fitText), never drawn outside the box.
void drawText(cairo_t* cr, const std::string& utf8, double x, double y, double w, double h,
              Alignment alignment, Colour colour, const TextStyle& style = {});

// The width of `utf8` at the full size.
double textWidthAtFullSize(const std::string& utf8);

}  // namespace zorvanel::toolkit
