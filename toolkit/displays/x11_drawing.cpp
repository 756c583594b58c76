// What an X11 window shows: the form's picture (window_cairo.hpp) with an open drop-down
// list over it, or a message box.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/unicode.hpp"
#include "toolkit/displays/window_cairo.hpp"

// After our own headers: Xlib defines macros (None, Bool, Status) that must not reach them.
#include "toolkit/displays/x11_window.hpp"

namespace zorvanel::toolkit {

namespace {

constexpr int kListRow = 16;  // height of one item of an open drop-down list
constexpr Colour kHighlight = rgb(0, 120, 215);

}  // namespace

void X11Display::redraw(Shown& s) {
  if (!s.surface || lost_) return;
  std::string error;
  CairoSurface picture =
      s.form != nullptr ? renderForm(*s.form, error, scale_) : renderBox(s, scale_);
  if (!picture) return;
  if (s.dropped != nullptr) {
    const CairoContext cr = windowContext(picture.get(), scale_);
    drawDropDown(cr.get(), *s.dropped, s.height);
  }
  const CairoContext cr = windowContext(s.surface.get());
  cairo().set_source_surface(cr.get(), picture.get(), 0, 0);
  cairo().paint(cr.get());
  cairo().surface_flush(s.surface.get());
  xlib().XFlush(x_);
}

// The open list below its box, or above it when the window has no room below.
Box X11Display::listBox(const ComboBox& list, int windowHeight) {
  const Box at = boxOf(list);
  const int height = kListRow * static_cast<int>(std::max<std::size_t>(list.items.size(), 1)) + 2;
  const bool below = at.y + at.height + height <= windowHeight || at.y < height;
  return {at.x, below ? at.y + at.height : at.y - height, at.width, height};
}

void X11Display::drawDropDown(cairo_t* cr, const ComboBox& list, int windowHeight) {
  const Box box = listBox(list, windowHeight);
  fillBox(cr, box.x, box.y, box.width, box.height, kWindowBackground);
  frameBox(cr, box.x, box.y, box.width, box.height, kBlack);
  for (std::size_t i = 0; i < list.items.size(); ++i) {
    const int top = box.y + 1 + kListRow * static_cast<int>(i);
    const bool chosen = static_cast<int>(i) == list.itemIndex;
    if (chosen) fillBox(cr, box.x + 1, top, box.width - 2, kListRow, kHighlight);
    textInBox(cr, platform::toUtf8(list.items[i]), box.x + 1, top, box.width - 2, kListRow,
              Alignment::Left, chosen ? kWhite : kBlack);
  }
}

std::vector<std::string> X11Display::boxLines(const std::u16string& text) {
  std::vector<std::string> lines;
  std::u16string line;
  for (char16_t c : text) {
    if (c == u'\n') {
      lines.push_back(platform::toUtf8(line));
      line.clear();
    } else if (c != u'\r') {
      line += c;
    }
  }
  lines.push_back(platform::toUtf8(line));
  return lines;
}

// Wide enough for the text's longest line, high enough for its lines and the button.
void X11Display::sizeBox(Shown& s) {
  s.width = 200;
  CairoSurface probe(cairo().image_surface_create(CAIRO_FORMAT_RGB24, 1, 1));
  const CairoContext cr = windowContext(probe.get());
  const std::vector<std::string> lines = boxLines(s.boxText);
  for (const std::string& line : lines)
    s.width = std::max(s.width, static_cast<int>(textWidth(cr.get(), line)) + 48);
  s.height = std::max(96, 24 * static_cast<int>(lines.size()) + 64);
}

CairoSurface X11Display::renderBox(const Shown& s, int scale) {
  CairoSurface surface(
      cairo().image_surface_create(CAIRO_FORMAT_RGB24, s.width * scale, s.height * scale));
  const CairoContext cr = windowContext(surface.get(), scale);
  fillBox(cr.get(), 0, 0, s.width, s.height, kButtonFace);
  int top = 12;
  for (const std::string& line : boxLines(s.boxText)) {
    textInBox(cr.get(), line, 20, top, s.width - 40, 24, Alignment::Left, kBlack);
    top += 24;
  }
  const Box ok = okButton(s);
  frameBox(cr.get(), ok.x, ok.y, ok.width, ok.height, kFrameColour);
  textInBox(cr.get(), "OK", ok.x, ok.y, ok.width, ok.height, Alignment::Center, kBlack);
  cairo().surface_flush(surface.get());
  return surface;
}

}  // namespace zorvanel::toolkit
