// Window texts with Pango on Cairo. Pango (and GLib under it) is loaded once, when the
// first text is drawn, and never unloaded: GLib's type system keeps state for the life of
// the process. A host without Pango still loads us; its windows then use Cairo's own text.
#include "toolkit/displays/text_pango.hpp"

#include <dlfcn.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <ostream>

#include "platform/unicode.hpp"
#include "toolkit/displays/window_cairo.hpp"

namespace zorvanel::toolkit {

namespace {

#define ZV_PANGO_FUNCTIONS(X)                 \
  X(g_object_unref)                           \
  X(pango_cairo_create_layout)                \
  X(pango_cairo_show_layout)                  \
  X(pango_font_description_free)              \
  X(pango_font_description_from_string)       \
  X(pango_font_description_set_absolute_size) \
  X(pango_layout_get_pixel_extents)           \
  X(pango_layout_get_extents)                 \
  X(pango_layout_get_unknown_glyphs_count)    \
  X(pango_layout_set_ellipsize)               \
  X(pango_layout_set_font_description)        \
  X(pango_layout_set_single_paragraph_mode)   \
  X(pango_layout_set_text)                    \
  X(pango_layout_set_width)

struct PangoLibrary {
#define ZV_PANGO_MEMBER(name) decltype(&::name) name = nullptr;
  ZV_PANGO_FUNCTIONS(ZV_PANGO_MEMBER)
#undef ZV_PANGO_MEMBER
  bool loaded = false;
};

const PangoLibrary& pango() {
  static const PangoLibrary library = [] {
    PangoLibrary functions;
    // Pango's Cairo part brings Pango, HarfBuzz, fontconfig and GLib with it.
    void* handle = dlopen("libpangocairo-1.0.so.0", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle == nullptr || !cairo().loaded) return functions;
    bool all = true;
#define ZV_PANGO_LOAD(name)                                                          \
  functions.name = reinterpret_cast<decltype(functions.name)>(dlsym(handle, #name)); \
  all = all && functions.name != nullptr;
    ZV_PANGO_FUNCTIONS(ZV_PANGO_LOAD)
#undef ZV_PANGO_LOAD
    functions.loaded = all;
    return functions;
  }();
  return library;
}

// DejaVu Sans first (the Latin, Greek and Cyrillic of every window picture), then the
// Noto faces for the other scripts; fontconfig falls back beyond them.
constexpr char kFamilies[] =
    "DejaVu Sans, Noto Sans, Noto Sans Arabic, Noto Sans Hebrew, Noto Sans Devanagari, "
    "Noto Sans CJK JP, Noto Sans CJK SC, sans-serif";
constexpr double kStep = 0.5;  // how much a font shrinks at a time
constexpr char kEllipsis[] = "\u2026";

std::mutex gWarningsLock;
std::ostream* gWarnings = nullptr;
bool gToldPango = false;
bool gToldMissing = false;

void warnMissing(int missing) {
  if (missing == 0) return;
  const std::lock_guard lock(gWarningsLock);
  if (gWarnings == nullptr || gToldMissing) return;
  gToldMissing = true;
  *gWarnings << "zorvanel: no installed font holds some characters of the window's texts; they "
                "show as boxes (fonts-noto-core and fonts-noto-cjk hold every language's)\n";
}

struct LayoutFree {
  void operator()(PangoLayout* layout) const { pango().g_object_unref(layout); }
};
using Layout = std::unique_ptr<PangoLayout, LayoutFree>;

// A single-line layout of `utf8` at `size` pixels on `cr`.
Layout layoutOf(cairo_t* cr, const std::string& utf8, double size) {
  Layout layout(pango().pango_cairo_create_layout(cr));
  PangoFontDescription* font = pango().pango_font_description_from_string(kFamilies);
  pango().pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
  pango().pango_layout_set_font_description(layout.get(), font);
  pango().pango_font_description_free(font);
  pango().pango_layout_set_single_paragraph_mode(layout.get(), TRUE);
  pango().pango_layout_set_text(layout.get(), utf8.c_str(), static_cast<int>(utf8.size()));
  return layout;
}

double logicalWidth(PangoLayout* layout) {
  PangoRectangle logical;
  pango().pango_layout_get_extents(layout, nullptr, &logical);
  return static_cast<double>(logical.width) / PANGO_SCALE;
}

// Cairo's own text, without Pango: one face, no fallback, no shaping.
void selectToyFont(cairo_t* cr, double size) {
  cairo().select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo().set_font_size(cr, size);
}

double toyWidth(cairo_t* cr, const std::string& utf8, double size) {
  selectToyFont(cr, size);
  cairo_text_extents_t extents;
  cairo().text_extents(cr, utf8.c_str(), &extents);
  return extents.x_advance;
}

// `utf8` cut by whole characters at one end, with an ellipsis there, to fit `room`.
std::string toyEllipsised(cairo_t* cr, const std::string& utf8, double size, double room,
                          Overflow overflow) {
  std::u16string text = platform::fromUtf8(utf8);
  const auto isHigh = [](char16_t unit) { return unit >= 0xD800 && unit < 0xDC00; };
  while (!text.empty()) {
    // One whole character at a time: a surrogate pair goes together.
    if (overflow == Overflow::EndEllipsis) {
      text.pop_back();
      if (!text.empty() && isHigh(text.back())) text.pop_back();
    } else {
      text.erase(0, isHigh(text.front()) && text.size() > 1 ? 2 : 1);
    }
    const std::string cut = platform::toUtf8(text);
    const std::string shown = overflow == Overflow::EndEllipsis ? cut + kEllipsis : kEllipsis + cut;
    if (toyWidth(cr, shown, size) <= room) return shown;
  }
  return kEllipsis;
}

// A context to measure on where no drawing is under way.
cairo_t* probe() {
  static const CairoSurface surface(cairo().image_surface_create(CAIRO_FORMAT_RGB24, 1, 1));
  static const CairoContext context(cairo().create(surface.get()));
  return context.get();
}

// The fit of `utf8` on `cr`: the largest size in steps down to the floor at which it fits.
TextFit fitOn(cairo_t* cr, const std::string& utf8, double room, const TextStyle& style) {
  TextFit fit;
  fit.room = room;
  fit.floor = style.floor;
  for (double size = kTextSize; size >= style.floor - 1e-9; size -= kStep) {
    fit.size = size;
    if (pango().loaded) {
      const Layout layout = layoutOf(cr, utf8, size);
      fit.width = logicalWidth(layout.get());
      fit.missing = pango().pango_layout_get_unknown_glyphs_count(layout.get());
    } else {
      fit.width = toyWidth(cr, utf8, size);
    }
    if (fit.width <= room) {
      fit.whole = true;
      return fit;
    }
  }
  fit.size = style.floor;
  return fit;
}

}  // namespace

bool pangoLoaded() {
  return pango().loaded;
}

void setTextWarnings(std::ostream* errors) {
  const std::lock_guard lock(gWarningsLock);
  gWarnings = errors;
  if (gWarnings != nullptr && !gToldPango && !pango().loaded) {
    gToldPango = true;
    *gWarnings << "zorvanel: Pango (libpangocairo-1.0.so.0) cannot be loaded; the windows' texts "
                  "use Cairo's own text, without font fallback or shaping\n";
  }
}

TextFit fitText(const std::string& utf8, double room, const TextStyle& style) {
  if (!cairo().loaded) return {};
  return fitOn(probe(), utf8, room, style);
}

double textWidthAtFullSize(const std::string& utf8) {
  if (!cairo().loaded) return 0;
  if (!pango().loaded) return toyWidth(probe(), utf8, kTextSize);
  return logicalWidth(layoutOf(probe(), utf8, kTextSize).get());
}

void drawText(cairo_t* cr, const std::string& utf8, double x, double y, double w, double h,
              Alignment alignment, Colour colour, const TextStyle& style) {
  if (utf8.empty()) return;
  const double room = std::max(w - 2 * style.margin, 1.0);
  const TextFit fit = fitOn(cr, utf8, room, style);
  warnMissing(fit.missing);
  cairo().save(cr);
  // Never past the box's sides; above and below, the marks of tall scripts (Devanagari's
  // vowel signs) may reach a little beyond a low box.
  cairo().rectangle(cr, x, y - h / 2.0, w, 2.0 * h);
  cairo().clip(cr);
  cairo().set_source_rgb(cr, redOf(colour) / 255.0, greenOf(colour) / 255.0,
                         blueOf(colour) / 255.0);
  const auto leftFor = [&](double width) {
    if (alignment == Alignment::Right) return x + w - style.margin - width;
    if (alignment == Alignment::Center) return x + (w - width) / 2.0;
    return x + style.margin;
  };
  if (pango().loaded) {
    const Layout layout = layoutOf(cr, utf8, fit.size);
    if (!fit.whole) {
      pango().pango_layout_set_width(layout.get(), static_cast<int>(room * PANGO_SCALE));
      pango().pango_layout_set_ellipsize(layout.get(), style.overflow == Overflow::EndEllipsis
                                                           ? PANGO_ELLIPSIZE_END
                                                           : PANGO_ELLIPSIZE_START);
    }
    PangoRectangle logical;
    pango().pango_layout_get_pixel_extents(layout.get(), nullptr, &logical);
    // The line's own offset inside its width (a right-to-left line sits on the right).
    const double left = leftFor(logical.width) - logical.x;
    const double top = y + (h - logical.height) / 2.0 - logical.y;
    cairo().move_to(cr, std::round(left), std::round(top));
    pango().pango_cairo_show_layout(cr, layout.get());
  } else {
    const std::string shown =
        fit.whole ? utf8 : toyEllipsised(cr, utf8, fit.size, room, style.overflow);
    selectToyFont(cr, fit.size);
    cairo_font_extents_t font;
    cairo().font_extents(cr, &font);
    const double baseline = y + (h + font.ascent - font.descent) / 2.0;
    cairo().move_to(cr, std::round(leftFor(toyWidth(cr, shown, fit.size))), std::round(baseline));
    cairo().show_text(cr, shown.c_str());
    selectToyFont(cr, kTextSize);
  }
  cairo().restore(cr);
}

TextFit fitControlText(const Control& c, std::u16string_view text) {
  const ControlTextBox box = controlTextBox(c);
  return fitText(shownText(text), std::max(box.width - 2 * box.style.margin, 1.0), box.style);
}

std::string_view textMetricsName() {
  return pango().loaded ? "pango" : "cairo";
}

}  // namespace zorvanel::toolkit
