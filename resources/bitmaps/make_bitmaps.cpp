// Draws the library's bitmaps and writes them, at build time, into one directory:
//   <Name>.bmp    every picture as a 16-colour BMP (4 bits per pixel, uncompressed,
//                 bottom-up rows, the standard 16-colour palette);
//   bitmaps.cpp   the same bytes as C++ data, so that every platform carries them;
//   bitmaps.rc    the BITMAP resources of the Windows module, made from those files.
//
//   zorvanel-make-bitmaps <directory>
//
// The pictures are drawn here and nowhere else; the list below is the one list of them.
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Indexes into the standard 16-colour palette.
enum Colour : std::uint8_t {
  kBlack = 0,
  kSilver = 7,
  kGrey = 8,
  kRed = 9,
  kLime = 10,
  kMagenta = 13,
  kWhite = 15,
};

// The standard 16-colour palette, as 0xRRGGBB: its pure colours survive conversion to any
// screen format unchanged.
constexpr std::array<std::uint32_t, 16> kPalette{{
    0x000000,
    0x800000,
    0x008000,
    0x808000,
    0x000080,
    0x800080,
    0x008080,
    0xC0C0C0,
    0x808080,
    0xFF0000,
    0x00FF00,
    0xFFFF00,
    0x0000FF,
    0xFF00FF,
    0x00FFFF,
    0xFFFFFF,
}};

struct Point {
  int x;
  int y;
};

// A picture of palette indexes, rows from the top.
class Picture {
 public:
  Picture(int width, int height, Colour background)
      : width_(width),
        height_(height),
        pixels_(static_cast<std::size_t>(width * height), background) {}

  int width() const { return width_; }
  int height() const { return height_; }
  std::uint8_t at(int x, int y) const { return pixels_[index(x, y)]; }

  void set(int x, int y, Colour colour) {
    if (x >= 0 && x < width_ && y >= 0 && y < height_) pixels_[index(x, y)] = colour;
  }

  // Every pixel of the rectangle, both corners included.
  void fill(int left, int top, int right, int bottom, Colour colour) {
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) set(x, y, colour);
    }
  }

  // A straight line with both end pixels set (Bresenham).
  void line(Point from, Point to, Colour colour) {
    const int dx = to.x > from.x ? to.x - from.x : from.x - to.x;
    const int dy = to.y > from.y ? from.y - to.y : to.y - from.y;
    const int stepX = from.x < to.x ? 1 : -1;
    const int stepY = from.y < to.y ? 1 : -1;
    int error = dx + dy;
    for (Point at = from;;) {
      set(at.x, at.y, colour);
      if (at.x == to.x && at.y == to.y) return;
      const int twice = 2 * error;
      if (twice >= dy) {
        error += dy;
        at.x += stepX;
      }
      if (twice <= dx) {
        error += dx;
        at.y += stepY;
      }
    }
  }

  void polyline(std::initializer_list<Point> points, Colour colour) {
    const Point* previous = nullptr;
    for (const Point& point : points) {
      if (previous != nullptr) line(*previous, point, colour);
      previous = &point;
    }
  }

 private:
  std::size_t index(int x, int y) const { return static_cast<std::size_t>(y * width_ + x); }

  int width_;
  int height_;
  std::vector<std::uint8_t> pixels_;
};

constexpr int kIcon = 16;

// A 16 by 16 picture from one character per pixel, rows from the top.
Picture fromArt(const std::array<std::string_view, kIcon>& rows, Colour (*colourOf)(char)) {
  Picture picture(kIcon, kIcon, kBlack);
  for (int y = 0; y < kIcon; ++y) {
    for (int x = 0; x < kIcon; ++x) {
      picture.set(x, y, colourOf(rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]));
    }
  }
  return picture;
}

// The component's symbol: a circle bearing a capital I whose stem is the conductor itself,
// two pixels wide in columns 7 and 8, from the top edge to the bottom edge where the
// terminals lie (8,0) and (8,15); a red mark in the top-left corner. Hosts show these very
// bytes, so a change here is a change of the symbol.
Picture image0() {
  constexpr std::array<std::string_view, kIcon> kArt{{
      "RR.....KK.......",
      "R......KK.......",
      ".....KKKKKK.....",
      "...KKWWKKWWKK...",
      "...KWWWKKWWWK...",
      "..KWWKKKKKKWWK..",
      "..KWWWWKKWWWWK..",
      "..KWWWWKKWWWWK..",
      "..KWWWWKKWWWWK..",
      "..KWWWWKKWWWWK..",
      "..KWWKKKKKKWWK..",
      "...KWWWKKWWWK...",
      "...KKWWKKWWKK...",
      ".....KKKKKK.....",
      ".......KK.......",
      ".......KK.......",
  }};
  return fromArt(kArt, [](char pixel) {
    switch (pixel) {
      case 'K':
        return kBlack;
      case 'R':
        return kRed;
      case 'W':
        return kWhite;
      default:
        return kMagenta;
    }
  });
}

// The editor's oscilloscope screen: a black drawing area of 10 by 10 divisions of 30
// pixels on a mid-grey ground, grey horizontal grid lines, green axes through the centre
// with a green tick at every division.
Picture oscillo() {
  constexpr int kWidth = 371;
  constexpr int kHeight = 328;
  constexpr int kLeft = 30;  // the drawing area, both ends included
  constexpr int kRight = 330;
  constexpr int kTop = 0;
  constexpr int kBottom = 300;
  constexpr int kDivision = 30;
  constexpr int kZeroRow = 150;
  constexpr int kCentreColumn = 180;
  constexpr int kTickReach = 4;  // a tick covers the axis pixel and four on either side

  Picture picture(kWidth, kHeight, kGrey);
  picture.fill(kLeft, kTop, kRight, kBottom, kBlack);
  // The grid lines cross the whole picture; over the grey margins they do not show.
  for (int row = kTop + kDivision; row < kBottom; row += kDivision) {
    if (row != kZeroRow) picture.fill(0, row, kWidth - 1, row, kGrey);
  }
  // The axes and ticks lie over the grid.
  picture.fill(kLeft, kZeroRow, kRight, kZeroRow, kLime);
  picture.fill(kCentreColumn, kTop, kCentreColumn, kBottom, kLime);
  for (int column = kLeft; column <= kRight; column += kDivision) {
    picture.fill(column, kZeroRow - kTickReach, column, kZeroRow + kTickReach, kLime);
  }
  for (int row = kTop; row <= kBottom; row += kDivision) {
    picture.fill(kCentreColumn - kTickReach, row, kCentreColumn + kTickReach, row, kLime);
  }
  return picture;
}

// A used user-curve slot: the letters FONC, black on white.
Picture slotUsed() {
  constexpr std::array<std::string_view, kIcon> kArt{{
      "................",
      "................",
      "................",
      "................",
      "###.###.#..#.###",
      "#...#.#.##.#.#..",
      "#...#.#.##.#.#..",
      "##..#.#.#.##.#..",
      "#...#.#.#.##.#..",
      "#...#.#.#..#.#..",
      "#...###.#..#.###",
      "................",
      "................",
      "................",
      "................",
      "................",
  }};
  return fromArt(kArt, [](char pixel) { return pixel == '#' ? kBlack : kWhite; });
}

// An empty slot: the same letters crossed out by the two diagonals.
Picture slotEmpty() {
  Picture picture = slotUsed();
  picture.line({0, 0}, {kIcon - 1, kIcon - 1}, kBlack);
  picture.line({kIcon - 1, 0}, {0, kIcon - 1}, kBlack);
  return picture;
}

// The shape buttons: one period of the shape in black over a grey zero line on the
// button face. Levels: upper on row 3, zero on row 8, lower on row 13.
constexpr int kHigh = 3;
constexpr int kZero = 8;
constexpr int kLow = 13;

Picture shape(std::initializer_list<Point> trace) {
  Picture picture(kIcon, kIcon, kSilver);
  picture.line({1, kZero}, {kIcon - 2, kZero}, kGrey);
  picture.polyline(trace, kBlack);
  return picture;
}

Picture sine() {
  // One period sampled at every column, rounded to the nearest row.
  constexpr std::array<int, 14> kRows{{8, 6, 4, 3, 3, 4, 6, 8, 10, 12, 13, 13, 12, 10}};
  Picture picture = shape({});
  for (std::size_t i = 1; i < kRows.size(); ++i) {
    const int x = static_cast<int>(i);
    picture.line({x, kRows[i - 1]}, {x + 1, kRows[i]}, kBlack);
  }
  return picture;
}

struct Output {
  std::string_view name;  // the resource name
  Picture picture;
};

std::vector<Output> allBitmaps() {
  std::vector<Output> out;
  out.push_back({"Image0", image0()});
  out.push_back({"OSCILLO", oscillo()});
  out.push_back({"UTIL", slotEmpty()});
  out.push_back({"UTILU", slotUsed()});
  out.push_back({"Sinus", sine()});
  out.push_back({"MonoTrian", shape({{1, kLow}, {4, kHigh}, {7, kLow}, {14, kLow}})});
  out.push_back({"CourbCar", shape({{1, kHigh}, {7, kHigh}, {7, kLow}, {14, kLow}})});
  out.push_back({"Triangle", shape({{1, kLow}, {7, kHigh}, {8, kHigh}, {14, kLow}})});
  out.push_back({"CarPlatCar", shape({{1, kZero},
                                      {4, kZero},
                                      {4, kHigh},
                                      {7, kHigh},
                                      {7, kZero},
                                      {11, kZero},
                                      {11, kLow},
                                      {14, kLow}})});
  out.push_back({"TriPlatTri", shape({{1, kZero},
                                      {3, kZero},
                                      {5, kHigh},
                                      {7, kZero},
                                      {9, kZero},
                                      {11, kLow},
                                      {13, kZero},
                                      {14, kZero}})});
  out.push_back({"ICarPlatCar", shape({{1, kHigh},
                                       {4, kHigh},
                                       {4, kZero},
                                       {7, kZero},
                                       {7, kLow},
                                       {11, kLow},
                                       {11, kZero},
                                       {14, kZero}})});
  out.push_back({"ITriPlatTri", shape({{1, kZero},
                                       {3, kHigh},
                                       {5, kZero},
                                       {8, kZero},
                                       {10, kLow},
                                       {12, kZero},
                                       {14, kZero}})});
  return out;
}

void put16(std::vector<unsigned char>& out, std::uint32_t value) {
  out.push_back(static_cast<unsigned char>(value & 0xFF));
  out.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
}

void put32(std::vector<unsigned char>& out, std::uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

std::vector<unsigned char> bmpFile(const Picture& picture) {
  const auto width = static_cast<std::uint32_t>(picture.width());
  const auto height = static_cast<std::uint32_t>(picture.height());
  const std::uint32_t rowBytes = (width * 4 + 31) / 32 * 4;  // rows pad to 4 bytes
  constexpr std::uint32_t kHeaderBytes = 14 + 40 + 16 * 4;
  const std::uint32_t pixelBytes = rowBytes * height;

  std::vector<unsigned char> file;
  // BITMAPFILEHEADER
  file.push_back('B');
  file.push_back('M');
  put32(file, kHeaderBytes + pixelBytes);
  put32(file, 0);
  put32(file, kHeaderBytes);
  // BITMAPINFOHEADER: positive height, so rows are stored bottom-up.
  put32(file, 40);
  put32(file, width);
  put32(file, height);
  put16(file, 1);  // planes
  put16(file, 4);  // bits per pixel
  put32(file, 0);  // BI_RGB
  put32(file, pixelBytes);
  put32(file, 2835);  // 72 dots per inch
  put32(file, 2835);
  put32(file, 16);                                            // colours used
  put32(file, 0);                                             // all important
  for (std::uint32_t colour : kPalette) put32(file, colour);  // B, G, R, 0 in the file
  for (int y = picture.height() - 1; y >= 0; --y) {
    const std::size_t rowStart = file.size();
    for (int x = 0; x < picture.width(); x += 2) {
      const int left = picture.at(x, y);
      const int right = x + 1 < picture.width() ? picture.at(x + 1, y) : 0;
      file.push_back(static_cast<unsigned char>((left << 4) | right));
    }
    while (file.size() - rowStart < rowBytes) file.push_back(0);
  }
  return file;
}

// Concatenation by appending: GCC 12 at -O3 warns falsely (-Wrestrict) on a literal added
// to a std::string.
template <typename... Parts>
std::string join(const Parts&... parts) {
  std::string out;
  (out.append(std::string_view(parts)), ...);
  return out;
}

bool writeFile(const std::string& path, std::string_view text) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) {
    std::perror(path.c_str());
    return false;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  if (std::fclose(out) != 0 || !written) {
    std::perror(path.c_str());
    return false;
  }
  return true;
}

std::string upper(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// The bytes of a file as the body of a C++ array, twelve to a line.
std::string arrayBody(const std::vector<unsigned char>& bytes) {
  std::string body;
  char hex[8];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    body += i % 12 == 0 ? "\n    " : " ";
    std::snprintf(hex, sizeof hex, "0x%02x,", bytes[i]);
    body += hex;
  }
  return body;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output directory>\n", argv[0]);
    return 2;
  }
  const std::string directory = argv[1];
  std::string cpp =
      "// Generated by resources/bitmaps/make_bitmaps.cpp: edit the pictures there.\n"
      "#include \"resources/resource_data.hpp\"\n\n"
      "namespace zorvanel::resources {\nnamespace {\n";
  std::string table;
  std::string rc = "// Generated by resources/bitmaps/make_bitmaps.cpp.\n";
  for (const Output& output : allBitmaps()) {
    const std::vector<unsigned char> bytes = bmpFile(output.picture);
    const std::string path = join(directory, "/", output.name, ".bmp");
    if (!writeFile(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()})) return 1;
    const std::string array = join("k", output.name);
    cpp += join("\nconstexpr unsigned char ", array, "[] = {", arrayBody(bytes), "\n};\n");
    table += join("    {\"", output.name, "\", ", array, "},\n");
    // Resource names are upper case in the module; the loader asks for them so.
    rc += join(upper(output.name), " BITMAP \"", path, "\"\n");
  }
  cpp += join("\nconstexpr BitmapEntry kBitmaps[] = {\n", table,
              "};\n\n}  // namespace\n\n"
              "std::span<const BitmapEntry> bitmaps() { return kBitmaps; }\n\n"
              "}  // namespace zorvanel::resources\n");
  if (!writeFile(join(directory, "/bitmaps.cpp"), cpp)) return 1;
  if (!writeFile(join(directory, "/bitmaps.rc"), rc)) return 1;
  return 0;
}
