// The marks of the focus on a window picture: an edit's caret and selection, the dotted
// focus frame, and the underlined accelerator letters. The live X11 window and the window
// PNGs draw them alike.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/unicode.hpp"
#include "toolkit/displays/window_cairo.hpp"

namespace zorvanel::toolkit {

namespace {

// An edit's text as drawControl writes it: in its text box (controlTextBox), at the size
// that fits it.
struct EditText {
  std::string utf8;
  TextPlacement placed;
};

EditText editText(const Control& edit) {
  const Box place = boxOf(edit);
  const ControlTextBox box = controlTextBox(edit);
  EditText t{platform::toUtf8(edit.text), {}};
  t.placed = placeText(t.utf8, place.x + box.x, box.width, box.alignment, box.style);
  return t;
}

double advanceTo(const EditText& t, const std::u16string& text, std::size_t count) {
  return textWidthAt(platform::toUtf8(std::u16string_view(text).substr(0, count)), t.placed.size);
}

bool isTextField(const Control& c) {
  return c.kind == ControlKind::Edit || c.kind == ControlKind::MaskEdit;
}

}  // namespace

std::vector<int> caretPositions(cairo_t*, const Control& edit) {
  const EditText t = editText(edit);
  std::vector<int> at;
  for (std::size_t i = 0; i <= edit.text.size(); ++i)
    at.push_back(static_cast<int>(std::round(t.placed.left + advanceTo(t, edit.text, i))));
  return at;
}

std::size_t caretAt(cairo_t* cr, const Control& edit, int x) {
  const std::vector<int> at = caretPositions(cr, edit);
  std::size_t best = 0;
  for (std::size_t i = 1; i < at.size(); ++i)
    if (std::abs(x - at[i]) < std::abs(x - at[best])) best = i;
  return best;
}

void drawTyping(cairo_t* cr, const Control& focused) {
  if (!isTextField(focused) || !focused.usable()) return;
  const auto& field = static_cast<const TextField&>(focused);
  const Box box = boxOf(focused);
  const std::size_t length = field.text.size();
  const double top = box.y + 3;
  const double height = box.height - 6;
  const std::vector<int> boundaries = caretPositions(cr, focused);
  const auto at = [&](std::size_t i) {
    return static_cast<double>(boundaries[std::min(i, length)]);
  };
  cairo().save(cr);
  cairo().rectangle(cr, box.x + 1, box.y + 1, box.width - 2, box.height - 2);
  cairo().clip(cr);
  if (field.cursor.selection()) {
    // The selection inverted, as a highlight that reads on any colours.
    cairo().set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
    cairo().set_source_rgb(cr, 1, 1, 1);
    const double from = at(field.cursor.start());
    cairo().rectangle(cr, from, top, at(field.cursor.end()) - from, height);
    cairo().fill(cr);
  } else {
    // The caret: one pixel wide, in the text's colour, just left of the boundary.
    fillBox(cr, at(field.cursor.caret) - 1, top, 1, height, field.fontColour);
  }
  cairo().restore(cr);
}

void drawFocusFrame(cairo_surface_t* picture, const Box& b, int scale) {
  if (b.width < 6 || b.height < 6) return;
  unsigned char* data = cairo().image_surface_get_data(picture);
  if (data == nullptr) return;
  const int stride = cairo().image_surface_get_stride(picture);
  // Two layout pixels inside the control, one device pixel wide.
  const int left = (b.x + 2) * scale;
  const int top = (b.y + 2) * scale;
  const int right = (b.x + b.width - 2) * scale - 1;
  const int bottom = (b.y + b.height - 2) * scale - 1;
  // Every other pixel of the frame, black over light pixels and white over dark ones.
  const auto dot = [&](int x, int y) {
    if (x < 0 || y < 0 || ((x + y) & 1) != 0) return;
    auto* pixel =
        reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride) + x;
    const std::uint32_t p = *pixel;
    const unsigned light = 299 * ((p >> 16) & 0xFF) + 587 * ((p >> 8) & 0xFF) + 114 * (p & 0xFF);
    *pixel = light >= 128000 ? 0x000000u : 0xFFFFFFu;
  };
  for (int x = left; x <= right; ++x) {
    dot(x, top);
    dot(x, bottom);
  }
  for (int y = top + 1; y < bottom; ++y) {
    dot(left, y);
    dot(right, y);
  }
  cairo().surface_mark_dirty(picture);
}

std::pair<std::size_t, std::size_t> acceleratorBytes(std::u16string_view caption) {
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != u'&') continue;
    if (caption[i + 1] != u'&')
      return {shownText(caption.substr(0, i)).size(), shownText(caption.substr(0, i + 2)).size()};
    ++i;
  }
  return {std::string::npos, 0};
}

}  // namespace zorvanel::toolkit
