// The plot through Cairo's image surface and its PNG writer.
#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fontconfig.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <numbers>
#include <vector>

#include "plot.hpp"
#include "tool_error.hpp"

namespace zorvanel::hosttool {

bool plotAvailable() noexcept {
  return true;
}

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 620;
constexpr double kLeft = 90;
constexpr double kTop = 50;
constexpr double kPlotWidth = static_cast<double>(kPlotColumns);
constexpr double kPlotHeight = 490;

struct Colour {
  double r, g, b;
};
constexpr std::array<Colour, 3> kSeriesColours{
    {{0.80, 0.10, 0.10}, {0.10, 0.35, 0.80}, {0.15, 0.60, 0.20}}};

std::string tickLabel(double value, const AxisTicks& ticks) {
  const double scaled = value / std::pow(10.0, ticks.exponent);
  const double spacing = ticks.spacing / std::pow(10.0, ticks.exponent);
  const int decimals = std::max(0, -static_cast<int>(std::floor(std::log10(spacing) + 1e-9)));
  char text[64];
  // A tick at zero that rounding left a hair off prints as 0, never -0.
  std::snprintf(text, sizeof text, "%.*f", decimals,
                std::fabs(scaled) < spacing * 1e-6 ? 0.0 : scaled);
  return text;
}

void showText(cairo_t* cr, const std::string& text, double x, double y, double alignX,
              double alignY) {
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  cairo_move_to(cr, x - extents.x_advance * alignX - extents.x_bearing * 0,
                y + extents.height * alignY);
  cairo_show_text(cr, text.c_str());
}

// The font of the plot: DejaVu Sans read straight from its file through FreeType, which
// spares the run fontconfig's start (its configuration and caches, most of the plot's
// time); where the file is not there, fontconfig finds the font by name.
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Cairo's, FreeType's and fontconfig's caches live until the process ends; the plot is
// the tool's one use of them, so they are let go once it is written and a leak checker
// sees none.
class PlotFont {
 public:
  PlotFont() {
    if (FT_Init_FreeType(&library_) != 0) {
      library_ = nullptr;
      return;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(library_, kFontFile, 0, &face) != 0) return;
    face_ = cairo_ft_font_face_create_for_ft_face(face, 0);
    // The FreeType face goes with the last reference to Cairo's.
    static const cairo_user_data_key_t key{};
    if (cairo_font_face_set_user_data(face_, &key, face, [](void* f) {
          FT_Done_Face(static_cast<FT_Face>(f));
        }) != CAIRO_STATUS_SUCCESS) {
      cairo_font_face_destroy(face_);
      face_ = nullptr;
      FT_Done_Face(face);
    }
  }
  PlotFont(const PlotFont&) = delete;
  PlotFont& operator=(const PlotFont&) = delete;
  ~PlotFont() {
    if (face_ != nullptr) cairo_font_face_destroy(face_);
    cairo_debug_reset_static_data();
    if (library_ != nullptr) FT_Done_FreeType(library_);
    FcFini();
  }
  void use(cairo_t* cr) const {
    if (face_ != nullptr)
      cairo_set_font_face(cr, face_);
    else
      cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  }

 private:
  FT_Library library_ = nullptr;
  cairo_font_face_t* face_ = nullptr;
};

// The value range over every series; a flat trace gets a range around its value.
struct ValueRange {
  double low, high;
};

ValueRange valueRange(const PlotRequest& request) {
  double low = INFINITY, high = -INFINITY;
  for (const PlotSeries& series : request.series)
    for (const PlotTrace::Column& column : series.trace->columns())
      if (column.used) {
        low = std::min(low, column.min);
        high = std::max(high, column.max);
      }
  if (!(low <= high)) low = high = 0;
  if (high - low < 1e-12 * std::max(1.0, std::fabs(high))) {
    const double half = std::fabs(high) > 0 ? std::fabs(high) * 0.5 : 1.0;
    low -= half;
    high += half;
  }
  const double pad = (high - low) * 0.05;
  return {low - pad, high + pad};
}

// Where the plot's times and values fall on the picture.
struct Frame {
  double tEnd;
  ValueRange range;
  [[nodiscard]] double x(double t) const { return kLeft + t / tEnd * kPlotWidth; }
  [[nodiscard]] double y(double v) const {
    return kTop + (range.high - v) / (range.high - range.low) * kPlotHeight;
  }
};

void drawGrid(cairo_t* cr, const Frame& frame, const AxisTicks& timeTicks,
              const AxisTicks& valueTicks) {
  cairo_set_font_size(cr, 12);
  cairo_set_line_width(cr, 1);
  for (int i = 0; i < timeTicks.count; ++i) {
    const double t = timeTicks.first + i * timeTicks.spacing;
    const double x = std::round(frame.x(t)) + 0.5;
    cairo_set_source_rgb(cr, 0.88, 0.88, 0.88);
    cairo_move_to(cr, x, kTop);
    cairo_line_to(cr, x, kTop + kPlotHeight);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, x, kTop + kPlotHeight);
    cairo_line_to(cr, x, kTop + kPlotHeight + 5);
    cairo_stroke(cr);
    showText(cr, tickLabel(t, timeTicks), x, kTop + kPlotHeight + 9, 0.5, 1);
  }
  for (int i = 0; i < valueTicks.count; ++i) {
    const double v = valueTicks.first + i * valueTicks.spacing;
    const double y = std::round(frame.y(v)) + 0.5;
    const bool zero = std::fabs(v) < valueTicks.spacing * 1e-6;
    cairo_set_source_rgb(cr, zero ? 0.55 : 0.88, zero ? 0.55 : 0.88, zero ? 0.55 : 0.88);
    cairo_move_to(cr, kLeft, y);
    cairo_line_to(cr, kLeft + kPlotWidth, y);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, kLeft - 5, y);
    cairo_line_to(cr, kLeft, y);
    cairo_stroke(cr);
    showText(cr, tickLabel(v, valueTicks), kLeft - 8, y, 1, 0.5);
  }
}

// Where each pass begins: dashed, named.
void drawMarks(cairo_t* cr, const Frame& frame, const PlotRequest& request) {
  if (request.marks.size() > 40) return;
  const double dash[] = {6, 4};
  for (const PlotRequest::Mark& mark : request.marks) {
    const double x = std::round(frame.x(mark.time)) + 0.5;
    cairo_set_source_rgb(cr, 0.45, 0.45, 0.75);
    if (mark.time > 0) {
      cairo_set_dash(cr, dash, 2, 0);
      cairo_move_to(cr, x, kTop);
      cairo_line_to(cr, x, kTop + kPlotHeight);
      cairo_stroke(cr);
      cairo_set_dash(cr, nullptr, 0, 0);
    }
    cairo_set_font_size(cr, 11);
    showText(cr, mark.label, x + 4, kTop + 4, 0, 1);
  }
}

// The traces: in each pixel column the span of the values met there, a bar as wide as
// the line, and a line from column to column through each one's first and last value.
// The bars are filled as boxes: a stroke going up and down each column would cost the
// rasterizer its overlaps many times over.
void drawTraces(cairo_t* cr, const Frame& frame, const PlotRequest& request) {
  constexpr double kLine = 1.5;
  cairo_rectangle(cr, kLeft, kTop, kPlotWidth, kPlotHeight);
  cairo_save(cr);
  cairo_clip(cr);
  cairo_set_line_width(cr, kLine);
  for (std::size_t s = 0; s < request.series.size(); ++s) {
    const Colour colour = kSeriesColours[s % kSeriesColours.size()];
    cairo_set_source_rgb(cr, colour.r, colour.g, colour.b);
    const auto& columns = request.series[s].trace->columns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const PlotTrace::Column& column = columns[i];
      const double top = frame.y(column.max);
      const double bottom = frame.y(column.min);
      if (column.used && bottom - top > 1)
        cairo_rectangle(cr, kLeft + static_cast<double>(i) + 0.5 - kLine / 2, top, kLine,
                        bottom - top);
    }
    cairo_fill(cr);
    bool started = false;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const PlotTrace::Column& column = columns[i];
      if (!column.used) continue;
      const double x = kLeft + static_cast<double>(i) + 0.5;
      if (started)
        cairo_line_to(cr, x, frame.y(column.first));
      else
        cairo_move_to(cr, x, frame.y(column.first));
      started = true;
      if (column.last != column.first) cairo_line_to(cr, x, frame.y(column.last));
    }
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

void drawLegend(cairo_t* cr, const PlotRequest& request) {
  if (request.series.size() < 2 && !request.legendAlways) return;
  cairo_set_font_size(cr, 12);
  double x = kLeft + kPlotWidth - 10;
  for (std::size_t s = request.series.size(); s-- > 0;) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, request.series[s].name.c_str(), &extents);
    x -= extents.x_advance;
    const Colour colour = kSeriesColours[s % kSeriesColours.size()];
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, x - 28, kTop + kPlotHeight - 24, extents.x_advance + 32, 20);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    showText(cr, request.series[s].name, x, kTop + kPlotHeight - 14, 0, 0.5);
    cairo_set_source_rgb(cr, colour.r, colour.g, colour.b);
    cairo_set_line_width(cr, 3);
    cairo_move_to(cr, x - 24, kTop + kPlotHeight - 14);
    cairo_line_to(cr, x - 6, kTop + kPlotHeight - 14);
    cairo_stroke(cr);
    x -= 40;
  }
}

// Frame, titles and legend.
void drawFrame(cairo_t* cr, const PlotRequest& request, const AxisTicks& timeTicks,
               const AxisTicks& valueTicks) {
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 1);
  cairo_rectangle(cr, kLeft + 0.5, kTop + 0.5, kPlotWidth, kPlotHeight);
  cairo_stroke(cr);
  cairo_set_font_size(cr, 14);
  showText(cr, request.title, kLeft + kPlotWidth / 2, 18, 0.5, 0.5);
  cairo_set_font_size(cr, 13);
  showText(cr, "time (" + timeTicks.prefix + "s)", kLeft + kPlotWidth / 2, kHeight - 22, 0.5, 0.5);
  cairo_save(cr);
  cairo_translate(cr, 22, kTop + kPlotHeight / 2);
  cairo_rotate(cr, -std::numbers::pi / 2);
  showText(cr, request.valueName + " (" + valueTicks.prefix + request.valueUnit + ")", 0, 0, 0.5,
           0.5);
  cairo_restore(cr);
  drawLegend(cr, request);
}

// libpng's write callback: into the output file, a failure kept for after the call.
struct PngSink {
  OutputFile* file;
  std::exception_ptr error;
};

void pngWrite(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  if (sink->error) return;
  try {
    sink->file->write(std::span<const unsigned char>(data, length));
  } catch (...) {
    sink->error = std::current_exception();
  }
}

void pngFlush(png_structp) {}

// The picture's rows as PNG, each turned from Cairo's 32-bit words 0x00RRGGBB into RGB
// bytes as it goes. zlib's fastest level with its usual matching: a plot repeats whole rows
// (white margins, grid) and a run of many passes repeats its trace every few pixels, which
// matches at a row's distance or a period's pack tightly; run-length coding alone saw only
// the flat colour and took three times the work for a file up to nine times larger. A
// smaller hash table than zlib's default (memory level 5) costs nothing in size here and
// spares the table's sliding. Plain values only here, for libpng's longjmp.
const char* encodePng(png_structp png, png_infop info, const unsigned char* data, int stride,
                      unsigned char* row) {
  if (setjmp(png_jmpbuf(png))) return "libpng failed";
  png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 1);
  png_set_compression_strategy(png, Z_DEFAULT_STRATEGY);
  png_set_compression_mem_level(png, 5);
  png_write_info(png, info);
  for (int y = 0; y < kHeight; ++y) {
    const auto* pixels =
        reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    unsigned char* out = row;
    for (int x = 0; x < kWidth; ++x, out += 3) {
      if constexpr (std::endian::native == std::endian::little) {
        // One store of four bytes R, G, B, 0 per pixel, the next pixel over its 0.
        const std::uint32_t rgb = __builtin_bswap32(pixels[x]) >> 8;
        std::memcpy(out, &rgb, sizeof rgb);
      } else {
        out[0] = static_cast<unsigned char>(pixels[x] >> 16);
        out[1] = static_cast<unsigned char>(pixels[x] >> 8);
        out[2] = static_cast<unsigned char>(pixels[x]);
      }
    }
    png_write_row(png, row);
  }
  png_write_end(png, info);
  return nullptr;
}

void writePng(cairo_surface_t* surface, cairo_t* cr, OutputFile& file) {
  cairo_surface_flush(surface);
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS)
    throw ToolError(kExitOutput, "cannot draw the plot " + displayName(file.target()) + ": " +
                                     cairo_status_to_string(cairo_status(cr)));
  // One byte more than a row: the last pixel's four-byte store.
  std::vector<unsigned char> row(static_cast<std::size_t>(kWidth) * 3 + 1);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  PngSink sink{&file, nullptr};
  const char* failure = "libpng cannot start";
  if (info != nullptr) {
    png_set_write_fn(png, &sink, &pngWrite, &pngFlush);
    failure = encodePng(png, info, cairo_image_surface_get_data(surface),
                        cairo_image_surface_get_stride(surface), row.data());
  }
  png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
  if (sink.error) std::rethrow_exception(sink.error);
  if (failure != nullptr)
    throw ToolError(kExitOutput,
                    "cannot write the plot " + displayName(file.target()) + ": " + failure);
}

}  // namespace

void writePlot(const PlotRequest& request, OutputFile& file) {
  // Declared first: released after the surface and the context.
  const PlotFont font;
  const std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> surface(
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight), &cairo_surface_destroy);
  const std::unique_ptr<cairo_t, void (*)(cairo_t*)> context(cairo_create(surface.get()),
                                                             &cairo_destroy);
  cairo_t* cr = context.get();
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  font.use(cr);
  const Frame frame{request.tEnd, valueRange(request)};
  const AxisTicks timeTicks = axisTicks(0, request.tEnd, 10);
  const AxisTicks valueTicks = axisTicks(frame.range.low, frame.range.high, 8);
  drawGrid(cr, frame, timeTicks, valueTicks);
  drawMarks(cr, frame, request);
  drawTraces(cr, frame, request);
  drawFrame(cr, request, timeTicks, valueTicks);
  writePng(surface.get(), cr, file);
}

}  // namespace zorvanel::hosttool
