// Whole windows to PNG with Cairo: every control drawn plainly, as a picture of what the
// form holds rather than a copy of any platform's look. Texts use the DejaVu Sans font.
//
// Cairo is loaded when the first window picture is asked for, never with the module: a
// host without it still loads us, and its pixel library (pixman), which keeps state set
// up at load for the life of the process, is never unloaded under the host's feet.
#include <cairo.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "platform/toolkit/dial_geometry.hpp"
#include "platform/toolkit/form.hpp"
#include "platform/toolkit/png.hpp"
#include "platform/unicode.hpp"

namespace zorvanel::toolkit {

namespace {

// Every Cairo function this code calls, named without its cairo_ prefix. The members of
// CairoLibrary and their loading are both generated from this list, so a new call through cairo()
// needs its name added here and nowhere else.
#define ZV_CAIRO_FUNCTIONS(X) \
  X(arc)                      \
  X(clip)                     \
  X(close_path)               \
  X(create)                   \
  X(destroy)                  \
  X(fill)                     \
  X(fill_preserve)            \
  X(font_extents)             \
  X(image_surface_create)     \
  X(line_to)                  \
  X(move_to)                  \
  X(rectangle)                \
  X(restore)                  \
  X(save)                     \
  X(select_font_face)         \
  X(set_antialias)            \
  X(set_font_size)            \
  X(set_line_width)           \
  X(set_source_rgb)           \
  X(show_text)                \
  X(status)                   \
  X(status_to_string)         \
  X(stroke)                   \
  X(surface_destroy)          \
  X(surface_flush)            \
  X(surface_write_to_png)     \
  X(text_extents)

// One pointer for each listed function, with its type taken from cairo.h by decltype. Naming a
// function inside decltype does not refer to it at link time, which is what lets the module load
// on a host without Cairo.
struct CairoLibrary {
#define ZV_CAIRO_MEMBER(name) decltype(&::cairo_##name) name = nullptr;
  ZV_CAIRO_FUNCTIONS(ZV_CAIRO_MEMBER)
#undef ZV_CAIRO_MEMBER
  bool loaded = false;
};

// Loads the library on the first call and keeps the outcome for good, a failure included. The
// pointers may be null when `loaded` is false, so writeWindowPng tests that flag before anything
// is drawn.
const CairoLibrary& cairo() {
  static const CairoLibrary library = [] {
    CairoLibrary functions;
    // RTLD_NOW makes unresolved symbols fail here instead of in the middle of a drawing,
    // RTLD_LOCAL keeps Cairo's names out of the host's symbol lookups, and RTLD_NODELETE keeps the
    // library mapped.
    void* handle = dlopen("libcairo.so.2", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle == nullptr) return functions;
    bool all = true;
// A single missing symbol leaves `all` false, so an incomplete library counts as not loaded.
#define ZV_CAIRO_LOAD(name)                                                                   \
  functions.name = reinterpret_cast<decltype(functions.name)>(dlsym(handle, "cairo_" #name)); \
  all = all && functions.name != nullptr;
    ZV_CAIRO_FUNCTIONS(ZV_CAIRO_LOAD)
#undef ZV_CAIRO_LOAD
    functions.loaded = all;
    return functions;
  }();
  return library;
}

constexpr double kFontSize = 11.0;
constexpr Colour kFrame = rgb(160, 160, 160);
constexpr Colour kDisabledText = rgb(128, 128, 128);

struct CairoFree {
  void operator()(cairo_t* c) const { cairo().destroy(c); }
  void operator()(cairo_surface_t* s) const { cairo().surface_destroy(s); }
};

void setColour(cairo_t* cr, Colour c) {
  cairo().set_source_rgb(cr, redOf(c) / 255.0, greenOf(c) / 255.0, blueOf(c) / 255.0);
}

void fill(cairo_t* cr, double x, double y, double w, double h, Colour c) {
  setColour(cr, c);
  cairo().rectangle(cr, x, y, w, h);
  cairo().fill(cr);
}

// A stroke is centred on its path, so the path is inset by half a pixel to cover exactly the
// outermost ring of the box. With x = 10 and w = 20 it runs from 10.5 to 29.5 and paints columns
// 10 and 29. The line width stays set on the context afterwards.
void frame(cairo_t* cr, double x, double y, double w, double h, Colour c) {
  setColour(cr, c);
  cairo().set_line_width(cr, 1.0);
  cairo().rectangle(cr, x + 0.5, y + 0.5, w - 1.0, h - 1.0);
  cairo().stroke(cr);
}

// A caption without its accelerator marks ("&Valider" shows "Valider"; "&&" is one "&").
std::string shown(std::u16string_view caption) {
  std::u16string out;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    // The character after a mark is copied without being tested, which is how "&&" leaves one "&".
    // A mark at the very end has nothing after it and is kept.
    if (caption[i] == u'&' && i + 1 < caption.size()) ++i;
    out += caption[i];
  }
  return platform::toUtf8(out);
}

// Writes `text` in the box, vertically centred, aligned as asked.
void text(cairo_t* cr, const std::string& utf8, double x, double y, double w, double h,
          Alignment alignment, Colour colour) {
  if (utf8.empty()) return;
  cairo_text_extents_t extents;
  cairo().text_extents(cr, utf8.c_str(), &extents);
  double left = x + 2.0;
  // The advance is used as the width of the text. In a box 100 wide, a text with an advance of 40
  // starts 2 from the left edge, or at 58 when aligned right, or at 30 when centred.
  if (alignment == Alignment::Right) left = x + w - 2.0 - extents.x_advance;
  if (alignment == Alignment::Center) left = x + (w - extents.x_advance) / 2.0;
  cairo_font_extents_t font;
  cairo().font_extents(cr, &font);
  // Centres the font's full height, not the ink of this text, so captions in equal boxes share a
  // baseline. With h = 20, ascent 10 and descent 3 the baseline lies 13.5 down, leaving 3.5 above
  // and below.
  const double baseline = y + (h + font.ascent - font.descent) / 2.0;
  // A Cairo clip can only be narrowed until the state is restored. Without this save and the
  // restore below, the controls drawn next would be cut to this box.
  cairo().save(cr);
  cairo().rectangle(cr, x, y, w, h);
  cairo().clip(cr);
  setColour(cr, colour);
  cairo().move_to(cr, std::round(left), std::round(baseline));
  cairo().show_text(cr, utf8.c_str());
  cairo().restore(cr);
}

// Paints each pixel as a unit square at the picture's own size. No colour is treated as
// transparent, and nothing is clipped to the control.
void picture(cairo_t* cr, const Picture& p, double x, double y) {
  if (p.empty()) return;
  for (int row = 0; row < p.height; ++row)
    for (int column = 0; column < p.width; ++column)
      fill(cr, x + column, y + row, 1, 1, p.at(column, row));
}

// Draws one control, without its children, in window coordinates. The casts below trust `kind` to
// match the real type of the object, so a new kind needs both its case here and a matching class.
void drawControl(cairo_t* cr, const Control& c) {
  double x = 0;
  double y = 0;
  // Positions are relative to the parent, so the offsets of the control and all its ancestors are
  // added up: a label at left 5 in a panel at left 10 is drawn at 15.
  for (const Control* at = &c; at != nullptr; at = at->parent) {
    x += at->left;
    y += at->top;
  }
  const double w = c.width;
  const double h = c.height;
  const Colour ink = c.usable() ? c.fontColour : kDisabledText;
  const std::string caption = shown(c.text);
  switch (c.kind) {
    case ControlKind::Label:
      fill(cr, x, y, w, h, c.colour);
      text(cr, caption, x, y, w, h, c.alignment, ink);
      break;
    case ControlKind::Edit:
    case ControlKind::MaskEdit:
      fill(cr, x, y, w, h, c.colour);
      frame(cr, x, y, w, h, kFrame);
      // The text box is one pixel narrower on each side, so that long text is clipped before it
      // reaches the frame.
      text(cr, caption, x + 1, y, w - 2, h, c.alignment, ink);
      break;
    case ControlKind::ComboBox:
      fill(cr, x, y, w, h, c.colour);
      frame(cr, x, y, w, h, kFrame);
      // The arrow sits in a square as wide as the control is high. At 100 by 20 it takes columns
      // 80 to 99, and the text is clipped to columns 1 to 78.
      frame(cr, x + w - h, y, h, h, kFrame);
      text(cr, caption, x + 1, y, w - h - 2, h, Alignment::Left, ink);
      text(cr, "\u25BE", x + w - h, y, h, h, Alignment::Center, ink);
      break;
    case ControlKind::CheckBox: {
      fill(cr, x, y, w, h, c.colour);
      // The box is 13 pixels at most and shrinks with a lower control: a height of 17 puts it 2
      // down, a height of 10 makes it 10 high.
      const double box = std::min(13.0, h);
      const double top = y + (h - box) / 2.0;
      fill(cr, x, top, box, box, kWhite);
      frame(cr, x, top, box, box, kBlack);
      if (static_cast<const CheckBox&>(c).checked) {
        setColour(cr, kBlack);
        // The mark is two diagonals kept 3 pixels inside the box. The second move_to starts a
        // separate line, so one stroke paints both, with the width that frame has just set.
        cairo().move_to(cr, x + 3, top + 3);
        cairo().line_to(cr, x + box - 3, top + box - 3);
        cairo().move_to(cr, x + box - 3, top + 3);
        cairo().line_to(cr, x + 3, top + box - 3);
        cairo().stroke(cr);
      }
      text(cr, caption, x + box + 2, y, w - box - 2, h, Alignment::Left, ink);
      break;
    }
    case ControlKind::Button:
    case ControlKind::SpeedButton:
    case ControlKind::ToggleButton: {
      // The kind is tested first because the cast is valid for a ToggleButton only.
      const bool down =
          c.kind == ControlKind::ToggleButton && static_cast<const ToggleButton&>(c).down;
      fill(cr, x, y, w, h, c.colour);
      // Down: a sunken double frame, visible on any face colour.
      frame(cr, x, y, w, h, down ? kBlack : kFrame);
      if (down) frame(cr, x + 1, y + 1, w - 2, h - 2, kGrey);
      if (c.kind == ControlKind::SpeedButton) {
        const Picture& glyph = static_cast<const SpeedButton&>(c).glyph;
        // Rounding down keeps the glyph on whole pixels when the spare room is odd: 25 minus 16
        // leaves 4.5, so it starts at 4. The caption is written afterwards, over the glyph.
        picture(cr, glyph, x + std::floor((w - glyph.width) / 2.0),
                y + std::floor((h - glyph.height) / 2.0));
      }
      text(cr, caption, x, y, w, h, Alignment::Center, ink);
      break;
    }
    case ControlKind::GroupBox:
      fill(cr, x, y, w, h, c.colour);
      // The frame starts half a font size lower, 5.5 pixels, so that its top edge passes behind
      // the caption.
      frame(cr, x, y + kFontSize / 2.0, w, h - kFontSize / 2.0, kFrame);
      if (!caption.empty()) {
        cairo_text_extents_t extents;
        cairo().text_extents(cr, caption.c_str(), &extents);
        // Erases the frame behind the caption, so it must come after the frame and before the
        // text. The 4 extra pixels allow for the margin of 2 that text leaves on the left, and as
        // much on the right.
        fill(cr, x + 6, y, extents.x_advance + 4, kFontSize + 2, c.colour);
        text(cr, caption, x + 6, y, extents.x_advance + 4, kFontSize + 2, Alignment::Left, ink);
      }
      break;
    case ControlKind::Panel:
      fill(cr, x, y, w, h, c.colour);
      frame(cr, x, y, w, h, kFrame);
      text(cr, caption, x, y, w, h, Alignment::Center, ink);
      break;
    case ControlKind::Dial: {
      const auto& dial = static_cast<const Dial&>(c);
      const double radius = std::min(w, h) / 2.0 - 1.0;
      const double cx = x + w / 2.0;
      const double cy = y + h / 2.0;
      setColour(cr, c.colour);
      cairo().arc(cr, cx, cy, radius, 0, 2 * std::numbers::pi);
      // Keeps the circle as the current path for the outline below; a plain fill would discard it
      // and leave nothing to stroke.
      cairo().fill_preserve(cr);
      setColour(cr, kBlack);
      cairo().stroke(cr);
      const double angle = dialAngle(dial.position);
      setColour(cr, dial.pointerColour);
      // The pointer is a triangle with its tip at 0.9 of the radius and two base corners at 0.3,
      // half a radian to either side. For a radius of 20 these lie 18 and 6 from the centre.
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

// A control keeps its own `visible` flag when an ancestor is hidden, so the whole chain is
// checked: a visible label in a hidden panel is not drawn.
bool visibleOnForm(const Control& c) {
  for (const Control* at = &c; at != nullptr; at = at->parent)
    if (!at->visible) return false;
  return true;
}

}  // namespace

// Answers without trying to load Cairo; a host that lacks it learns so from the error of
// writeWindowPng.
bool windowPngAvailable() {
  return true;
}

bool writeWindowPng(const Form& form, const std::filesystem::path& file, std::string& error) {
  if (!cairo().loaded) {
    error = "window pictures need Cairo (libcairo.so.2), which cannot be loaded";
    return false;
  }
  if (form.clientWidth <= 0 || form.clientHeight <= 0) {
    error = "the window has no client area";
    return false;
  }
  // The format has no alpha, so the picture is opaque. The context is declared after the surface
  // and is therefore destroyed before it.
  std::unique_ptr<cairo_surface_t, CairoFree> surface(
      cairo().image_surface_create(CAIRO_FORMAT_RGB24, form.clientWidth, form.clientHeight));
  std::unique_ptr<cairo_t, CairoFree> cr(cairo().create(surface.get()));
  // Cairo reports failure through the status of the object it returns, not through null, and a
  // context made on a failed surface carries the error too. This one test covers both creations.
  if (cairo().status(cr.get()) != CAIRO_STATUS_SUCCESS) {
    error = "cannot draw the window";
    return false;
  }
  // Keeps lines and fills in pure colours on whole pixels; this setting does not govern text.
  cairo().set_antialias(cr.get(), CAIRO_ANTIALIAS_NONE);
  cairo().select_font_face(cr.get(), "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           CAIRO_FONT_WEIGHT_NORMAL);
  cairo().set_font_size(cr.get(), kFontSize);
  fill(cr.get(), 0, 0, form.clientWidth, form.clientHeight, form.colour);
  // The order of the list is the stacking order. Controls fill their own ground, so a panel listed
  // after its children would paint over them.
  for (const Control* control : form.controls())
    if (visibleOnForm(*control)) drawControl(cr.get(), *control);
  cairo().surface_flush(surface.get());
  const cairo_status_t written = cairo().surface_write_to_png(surface.get(), file.c_str());
  if (written != CAIRO_STATUS_SUCCESS) {
    error = "cannot write " + file.string() + ": " + cairo().status_to_string(written);
    return false;
  }
  return true;
}

}  // namespace zorvanel::toolkit
