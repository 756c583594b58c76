// Whole windows drawn with Cairo, for PNG files and the live X11 window: every control
// drawn plainly, as a picture of what the form holds (the focused control with a dotted
// frame) rather than a copy of any platform's look. Texts are laid out by Pango, shrunk or
// cut to fit their controls (text_pango.hpp).
//
// Cairo is loaded when the first window picture is asked for, never with the module: a
// host without it still loads us, and its pixel library (pixman), which keeps state set
// up at load for the life of the process, is never unloaded under the host's feet.
#include "toolkit/displays/window_cairo.hpp"
#include "toolkit/displays/window_png.hpp"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

#include "platform/unicode.hpp"
#include "toolkit/dial_geometry.hpp"
#include "toolkit/form.hpp"
#include "toolkit/png.hpp"

namespace zorvanel::toolkit {

// Loads the function table on the first call and keeps it for the process. Callers have to check
// `loaded` before using any function, as renderForm does; after a failed dlopen the table comes
// back with nothing filled in.
const CairoLibrary& cairo() {
  static const CairoLibrary library = [] {
    CairoLibrary functions;
    void* handle = dlopen("libcairo.so.2", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle == nullptr) return functions;
    // A single missing function makes the whole library count as not loaded, so drawing code need
    // not test each pointer.
    bool all = true;
// Applied to each name in ZV_CAIRO_FUNCTIONS: `fill` is looked up as "cairo_fill" and cast to the
// type of its own member.
#define ZV_CAIRO_LOAD(name)                                                                   \
  functions.name = reinterpret_cast<decltype(functions.name)>(dlsym(handle, "cairo_" #name)); \
  all = all && functions.name != nullptr;
    ZV_CAIRO_FUNCTIONS(ZV_CAIRO_LOAD)
#undef ZV_CAIRO_LOAD
    functions.loaded = all;
    // Only the live X11 window needs this one; a Cairo built without Xlib still draws PNGs.
    functions.xlib_surface_create = reinterpret_cast<decltype(functions.xlib_surface_create)>(
        dlsym(handle, "cairo_xlib_surface_create"));
    return functions;
  }();
  return library;
}

namespace {

constexpr double kFontSize = kTextSize;
constexpr Colour kFrame = kFrameColour;
constexpr Colour kDisabledText = rgb(128, 128, 128);

// Cairo takes channels from 0 to 1, so 255 becomes 1.0. The colour stays the context's source
// until another is set.
void setColour(cairo_t* cr, Colour c) {
  cairo().set_source_rgb(cr, redOf(c) / 255.0, greenOf(c) / 255.0, blueOf(c) / 255.0);
}

}  // namespace

void fillBox(cairo_t* cr, double x, double y, double w, double h, Colour c) {
  setColour(cr, c);
  cairo().rectangle(cr, x, y, w, h);
  cairo().fill(cr);
}

// Draws a one-pixel frame wholly inside the box. A stroke is centred on its path, so the path runs
// through pixel centres: for x = 10 and w = 20 it goes from 10.5 to 29.5 and inks columns 10 and
// 29. The line width stays set for later strokes.
void frameBox(cairo_t* cr, double x, double y, double w, double h, Colour c) {
  setColour(cr, c);
  cairo().set_line_width(cr, 1.0);
  cairo().rectangle(cr, x + 0.5, y + 0.5, w - 1.0, h - 1.0);
  cairo().stroke(cr);
}

// A caption without its accelerator marks ("&Valider" shows "Valider"; "&&" is one "&").
std::string shownText(std::u16string_view caption) {
  std::u16string out;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    // Skips the mark and takes the next character as it is, so the second of "&&" is kept. An "&"
    // at the very end has nothing to mark and is shown.
    if (caption[i] == u'&' && i + 1 < caption.size()) ++i;
    out += caption[i];
  }
  return platform::toUtf8(out);
}

// Writes `text` in the box, vertically centred, aligned as asked (text_pango.cpp).
void textInBox(cairo_t* cr, const std::string& utf8, double x, double y, double w, double h,
               Alignment alignment, Colour colour, const TextStyle& style) {
  drawText(cr, utf8, x, y, w, h, alignment, colour, style);
}

// Measures at the full font size, before any shrinking to fit; the context is not needed for that.
double textWidth(cairo_t*, const std::string& utf8) {
  return textWidthAtFullSize(utf8);
}

// Where a control's text goes and how it may shrink or be cut. The box is relative to the
// control's own corner, so callers add its position on the form.
ControlTextBox controlTextBox(const Control& c) {
  const double w = c.width;
  const double h = c.height;
  // Cuts a long text at its start, so the end of what was typed stays in view.
  constexpr TextStyle field{kCaptionFloor, Overflow::StartEllipsis};
  switch (c.kind) {
    case ControlKind::Label:
      // As a static text: from the label's very edge.
      return {0, 0, w, h, c.alignment, {kCaptionFloor, Overflow::EndEllipsis, 0.0}};
    case ControlKind::Edit:
      return {1, 0, w - 2, h, c.alignment, field};
    case ControlKind::MaskEdit:
      return {1, 0, w - 2, h, c.alignment, {kFieldFloor, Overflow::StartEllipsis}};
    case ControlKind::ComboBox:
      // Leaves out the square of side h at the right that holds the arrow: with w = 100 and h = 20
      // the text ends at 79 and the arrow's square starts at 80.
      return {1, 0, w - h - 2, h, Alignment::Left, {}};
    case ControlKind::CheckBox: {
      // The same box size as in drawControl; the two must agree or the caption would run into the
      // box. At full size the text starts 15 from the left.
      const double box = std::min(13.0, h);
      return {box + 2, 0, w - box - 2, h, Alignment::Left, {}};
    }
    case ControlKind::Button:
    case ControlKind::SpeedButton:
    case ControlKind::ToggleButton:
    case ControlKind::Panel:
      return {0, 0, w, h, Alignment::Center, {}};
    case ControlKind::GroupBox:
      return {6, 0, w - 12, kTextSize + 2, Alignment::Left, {}};
    case ControlKind::Dial:
    case ControlKind::Image:
      break;
  }
  // Dials and images carry no text and get an empty box.
  return {0, 0, 0, 0, Alignment::Left, {}};
}

namespace {

// The picture's exact pixels, painted as one image.
void picture(cairo_t* cr, const Picture& p, double x, double y) {
  if (p.empty()) return;
  // Cairo decides the length of a row, which may include padding, so rows are addressed by stride
  // and not by width.
  const auto stride =
      static_cast<std::size_t>(cairo().format_stride_for_width(CAIRO_FORMAT_RGB24, p.width));
  std::vector<unsigned char> data(stride * static_cast<std::size_t>(p.height));
  for (int row = 0; row < p.height; ++row) {
    auto* line =
        reinterpret_cast<std::uint32_t*>(data.data() + static_cast<std::size_t>(row) * stride);
    for (int column = 0; column < p.width; ++column) {
      const Colour c = p.at(column, row);
      // RGB24 is a 32-bit word in the machine's byte order with the top byte unused: red 255,
      // green 128, blue 0 gives 0x00FF8000.
      line[column] = (std::uint32_t{redOf(c)} << 16) | (std::uint32_t{greenOf(c)} << 8) | blueOf(c);
    }
  }
  // The surface uses `data` without copying it, so the vector is declared before it and outlives
  // it.
  CairoSurface image(cairo().image_surface_create_for_data(data.data(), CAIRO_FORMAT_RGB24, p.width,
                                                           p.height, static_cast<int>(stride)));
  // The restore drops the context's reference to the image; otherwise the context would keep a
  // source whose pixels are freed on return.
  cairo().save(cr);
  cairo().set_source_surface(cr, image.get(), x, y);
  cairo().rectangle(cr, x, y, p.width, p.height);
  cairo().fill(cr);
  cairo().restore(cr);
}

// The focused control: a dotted frame just inside it.
void focusFrame(cairo_t* cr, const Box& b) {
  // The frame sits 2 inside each edge, so a box below 6 would leave hardly anything to draw.
  if (b.width < 6 || b.height < 6) return;
  const double dash[] = {1.0, 1.0};
  // The dash pattern is undone afterwards, so that later frames are solid again.
  cairo().save(cr);
  cairo().set_dash(cr, dash, 2, 0.0);
  frameBox(cr, b.x + 2, b.y + 2, b.width - 4, b.height - 4, kBlack);
  cairo().restore(cr);
}

// The control's text in its place (controlTextBox).
void controlText(cairo_t* cr, const Control& c, const std::string& text, double x, double y,
                 Colour ink) {
  const ControlTextBox box = controlTextBox(c);
  textInBox(cr, text, x + box.x, y + box.y, box.width, box.height, box.alignment, ink, box.style);
}

// Draws one control at its place on the form, background first, then frame, then text, each over
// the last. Visibility is the caller's concern.
void drawControl(cairo_t* cr, const Control& c) {
  const Box place = boxOf(c);
  const double x = place.x;
  const double y = place.y;
  const double w = c.width;
  const double h = c.height;
  const Colour ink = c.usable() ? c.fontColour : kDisabledText;
  const std::string caption = shownText(c.text);
  switch (c.kind) {
    case ControlKind::Label:
      fillBox(cr, x, y, w, h, c.colour);
      controlText(cr, c, caption, x, y, ink);
      break;
    case ControlKind::Edit:
    case ControlKind::MaskEdit:
      fillBox(cr, x, y, w, h, c.colour);
      frameBox(cr, x, y, w, h, kFrame);
      controlText(cr, c, caption, x, y, ink);
      break;
    case ControlKind::ComboBox:
      fillBox(cr, x, y, w, h, c.colour);
      frameBox(cr, x, y, w, h, kFrame);
      frameBox(cr, x + w - h, y, h, h, kFrame);
      controlText(cr, c, caption, x, y, ink);
      textInBox(cr, "\u25BE", x + w - h, y, h, h, Alignment::Center, ink);
      break;
    case ControlKind::CheckBox: {
      fillBox(cr, x, y, w, h, c.colour);
      const double box = std::min(13.0, h);
      // Centres the box in the height: a control 17 high puts a box of 13 two pixels down.
      const double top = y + (h - box) / 2.0;
      fillBox(cr, x, top, box, box, kWhite);
      frameBox(cr, x, top, box, box, kBlack);
      if (static_cast<const CheckBox&>(c).checked) {
        setColour(cr, kBlack);
        // The tick is a cross of two diagonals, kept 3 pixels inside the box.
        cairo().move_to(cr, x + 3, top + 3);
        cairo().line_to(cr, x + box - 3, top + box - 3);
        cairo().move_to(cr, x + box - 3, top + 3);
        cairo().line_to(cr, x + 3, top + box - 3);
        cairo().stroke(cr);
      }
      controlText(cr, c, caption, x, y, ink);
      break;
    }
    case ControlKind::Button:
    case ControlKind::SpeedButton:
    case ControlKind::ToggleButton: {
      const bool down =
          c.kind == ControlKind::ToggleButton && static_cast<const ToggleButton&>(c).down;
      fillBox(cr, x, y, w, h, c.colour);
      // Down: a sunken double frame, visible on any face colour.
      frameBox(cr, x, y, w, h, down ? kBlack : kFrame);
      if (down) frameBox(cr, x + 1, y + 1, w - 2, h - 2, kGrey);
      if (c.kind == ControlKind::SpeedButton) {
        // Whole pixels, so the glyph is copied without resampling: 16 in a button 25 wide gives
        // 4.5, floored to 4. A glyph larger than the button gets a negative offset and sticks out
        // on both sides.
        const Picture& glyph = static_cast<const SpeedButton&>(c).glyph;
        picture(cr, glyph, x + std::floor((w - glyph.width) / 2.0),
                y + std::floor((h - glyph.height) / 2.0));
      }
      controlText(cr, c, caption, x, y, ink);
      break;
    }
    case ControlKind::GroupBox:
      fillBox(cr, x, y, w, h, c.colour);
      // The top edge is half a text size down, so that it runs through the middle of the caption.
      frameBox(cr, x, y + kFontSize / 2.0, w, h - kFontSize / 2.0, kFrame);
      if (!caption.empty()) {
        // The frame is broken behind the caption only.
        const ControlTextBox box = controlTextBox(c);
        // The fit is asked for the width without the margins, which are then added back. The patch
        // is thus as wide as the text actually shown, never wider than the caption's box.
        const TextFit fit = fitText(caption, box.width - 2 * box.style.margin, box.style);
        const double shown = std::min(fit.width + 2 * box.style.margin, box.width);
        fillBox(cr, x + box.x, y + box.y, shown, box.height, c.colour);
        textInBox(cr, caption, x + box.x, y + box.y, shown, box.height, box.alignment, ink,
                  box.style);
      }
      break;
    case ControlKind::Panel:
      fillBox(cr, x, y, w, h, c.colour);
      frameBox(cr, x, y, w, h, kFrame);
      controlText(cr, c, caption, x, y, ink);
      break;
    case ControlKind::Dial: {
      const auto& dial = static_cast<const Dial&>(c);
      // One pixel less than the half size leaves room for the outline.
      const double radius = std::min(w, h) / 2.0 - 1.0;
      const double cx = x + w / 2.0;
      const double cy = y + h / 2.0;
      setColour(cr, c.colour);
      cairo().arc(cr, cx, cy, radius, 0, 2 * std::numbers::pi);
      // Keeps the circle's path, which the black outline then strokes.
      cairo().fill_preserve(cr);
      setColour(cr, kBlack);
      cairo().stroke(cr);
      const double angle = dialAngle(dial.position);
      setColour(cr, dial.pointerColour);
      // The pointer is a triangle: the tip at 0.9 of the radius along the angle, the two base
      // corners at 0.3, half a radian to either side. With a radius of 20 these lie 18 and 6 from
      // the centre.
      cairo().move_to(cr, cx + radius * 0.9 * std::cos(angle), cy + radius * 0.9 * std::sin(angle));
      cairo().line_to(cr, cx + radius * 0.3 * std::cos(angle + 0.5),
                      cy + radius * 0.3 * std::sin(angle + 0.5));
      cairo().line_to(cr, cx + radius * 0.3 * std::cos(angle - 0.5),
                      cy + radius * 0.3 * std::sin(angle - 0.5));
      cairo().close_path(cr);
      cairo().fill(cr);
      break;
    }
    case ControlKind::Image:
      picture(cr, static_cast<const Image&>(c).canvas.picture, x, y);
      break;
  }
}

}  // namespace

// Answers without trying to load Cairo; a library that cannot be loaded shows up as an error from
// renderForm.
bool windowPngAvailable() {
  return true;
}

// The control's box in the form's client area. left and top are relative to the parent, so they
// are added up the chain: a control at (10, 5) in a panel at (20, 30) is at (30, 35).
Box boxOf(const Control& c) {
  Box box{0, 0, c.width, c.height};
  for (const Control* at = &c; at != nullptr; at = at->parent) {
    box.x += at->left;
    box.y += at->top;
  }
  return box;
}

// A hidden container hides everything in it, whatever the controls' own flags say.
bool visibleOnForm(const Control& c) {
  for (const Control* at = &c; at != nullptr; at = at->parent)
    if (!at->visible) return false;
  return true;
}

CairoContext windowContext(cairo_surface_t* surface) {
  CairoContext cr(cairo().create(surface));
  // Without smoothing, frames and dots stay in their exact colours.
  cairo().set_antialias(cr.get(), CAIRO_ANTIALIAS_NONE);
  cairo().select_font_face(cr.get(), "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           CAIRO_FONT_WEIGHT_NORMAL);
  cairo().set_font_size(cr.get(), kFontSize);
  return cr;
}

// Draws the form into a new image surface. On failure it returns null and sets `error`; on success
// `error` is left alone.
CairoSurface renderForm(const Form& form, std::string& error) {
  if (!cairo().loaded) {
    error = "window pictures need Cairo (libcairo.so.2), which cannot be loaded";
    return nullptr;
  }
  if (form.clientWidth <= 0 || form.clientHeight <= 0) {
    error = "the window has no client area";
    return nullptr;
  }
  CairoSurface surface(
      cairo().image_surface_create(CAIRO_FORMAT_RGB24, form.clientWidth, form.clientHeight));
  CairoContext cr = windowContext(surface.get());
  // Cairo reports a failed surface through the context made on it, so this one check covers both
  // creations.
  if (cairo().status(cr.get()) != CAIRO_STATUS_SUCCESS) {
    error = "cannot draw the window";
    return nullptr;
  }
  fillBox(cr.get(), 0, 0, form.clientWidth, form.clientHeight, form.colour);
  // In the form's order, so a later control covers an earlier one where they overlap.
  for (const Control* control : form.controls())
    if (visibleOnForm(*control)) drawControl(cr.get(), *control);
  // After all the controls, so that none of them covers the focus frame.
  if (const Control* focused = form.focused(); focused != nullptr && visibleOnForm(*focused))
    focusFrame(cr.get(), boxOf(*focused));
  // The context goes first, then pending drawing is flushed, so the caller gets finished pixels.
  cr.reset();
  cairo().surface_flush(surface.get());
  return surface;
}

bool writeWindowPng(const Form& form, const std::filesystem::path& file, std::string& error) {
  const CairoSurface surface = renderForm(form, error);
  if (!surface) return false;
  // Encoded in memory first, so that the file is written whole or not at all.
  std::vector<unsigned char> encoded;
  const auto append = [](void* closure, const unsigned char* data,
                         unsigned int length) -> cairo_status_t {
    auto& bytes = *static_cast<std::vector<unsigned char>*>(closure);
    // Cairo's C code calls this, and an exception must not pass through it; running out of memory
    // becomes a status that makes the encoding fail.
    try {
      bytes.insert(bytes.end(), data, data + length);
    } catch (...) {
      return CAIRO_STATUS_NO_MEMORY;
    }
    return CAIRO_STATUS_SUCCESS;
  };
  const cairo_status_t status =
      cairo().surface_write_to_png_stream(surface.get(), append, &encoded);
  if (status != CAIRO_STATUS_SUCCESS) {
    error = std::string("cannot encode the window as PNG: ") + cairo().status_to_string(status);
    return false;
  }
  return writeEncodedFile(file, encoded, error);
}

}  // namespace zorvanel::toolkit
