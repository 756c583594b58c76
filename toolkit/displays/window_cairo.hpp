// The plain drawing of whole windows with Cairo, shared by the window PNGs and the live
// X11 window (Linux only): both show the same pixels. Cairo is loaded at run time, never
// with the module (window_cairo.cpp says why).
#pragma once

#include <cairo-xlib.h>
#include <cairo.h>

#include <memory>
#include <string>
#include <string_view>

#include "toolkit/displays/text_pango.hpp"
#include "toolkit/form.hpp"

namespace zorvanel::toolkit {

#define ZV_CAIRO_FUNCTIONS(X)      \
  X(arc)                           \
  X(clip)                          \
  X(close_path)                    \
  X(create)                        \
  X(destroy)                       \
  X(fill)                          \
  X(fill_preserve)                 \
  X(font_extents)                  \
  X(format_stride_for_width)       \
  X(image_surface_create)          \
  X(image_surface_create_for_data) \
  X(line_to)                       \
  X(move_to)                       \
  X(paint)                         \
  X(rectangle)                     \
  X(restore)                       \
  X(save)                          \
  X(select_font_face)              \
  X(set_antialias)                 \
  X(set_dash)                      \
  X(set_font_size)                 \
  X(set_line_width)                \
  X(set_source_rgb)                \
  X(set_source_surface)            \
  X(show_text)                     \
  X(status)                        \
  X(status_to_string)              \
  X(stroke)                        \
  X(surface_destroy)               \
  X(surface_flush)                 \
  X(surface_write_to_png_stream)   \
  X(text_extents)

struct CairoLibrary {
#define ZV_CAIRO_MEMBER(name) decltype(&::cairo_##name) name = nullptr;
  ZV_CAIRO_FUNCTIONS(ZV_CAIRO_MEMBER)
#undef ZV_CAIRO_MEMBER
  bool loaded = false;  // every function above was found
  // cairo_xlib_surface_create, with Xlib's Display* and Visual* as void* so that Xlib's
  // macros stay out of this header; null when this Cairo has no Xlib surface.
  cairo_surface_t* (*xlib_surface_create)(void* display, unsigned long drawable, void* visual,
                                          int width, int height) = nullptr;
};

// Cairo's functions, loaded on the first call.
const CairoLibrary& cairo();

struct CairoFree {
  void operator()(cairo_t* c) const { cairo().destroy(c); }
  void operator()(cairo_surface_t* s) const { cairo().surface_destroy(s); }
};
using CairoSurface = std::unique_ptr<cairo_surface_t, CairoFree>;
using CairoContext = std::unique_ptr<cairo_t, CairoFree>;

// A drawing context on `surface` set up as every window picture is drawn: no
// antialiasing, DejaVu Sans at the toolkit's size.
CairoContext windowContext(cairo_surface_t* surface);

// The whole form drawn on a new image surface of its client area; null when Cairo cannot
// be loaded, the form has no client area or the drawing fails (`error` says which).
CairoSurface renderForm(const Form& form, std::string& error);

// The pieces the drawing is made of, for what a live window draws over the form (an open
// drop-down list, a message box).
void fillBox(cairo_t* cr, double x, double y, double w, double h, Colour c);
void frameBox(cairo_t* cr, double x, double y, double w, double h, Colour c);
// A caption as shown: the accelerator marks left out ("&Valider" shows "Valider").
std::string shownText(std::u16string_view caption);
// Writes `utf8` in the box, vertically centred, aligned as asked, shrunk or cut to fit it
// as `style` says (text_pango.hpp).
void textInBox(cairo_t* cr, const std::string& utf8, double x, double y, double w, double h,
               Alignment alignment, Colour colour, const TextStyle& style = {});
double textWidth(cairo_t* cr, const std::string& utf8);

// Where a control's text is written, from the control's top left corner, and how it
// gives way when it is too wide: what the drawing and the fit test both go by.
struct ControlTextBox {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  Alignment alignment = Alignment::Left;
  TextStyle style;
};
ControlTextBox controlTextBox(const Control& c);

// Where a control sits in the form's client area, and whether it and its parents show.
struct Box {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  [[nodiscard]] bool contains(int px, int py) const {
    return px >= x && py >= y && px < x + width && py < y + height;
  }
};
Box boxOf(const Control& c);
bool visibleOnForm(const Control& c);

inline constexpr Colour kFrameColour = rgb(160, 160, 160);

}  // namespace zorvanel::toolkit
