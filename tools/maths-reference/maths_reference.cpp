// Writes the table of arguments and correctly rounded results that
// tests/platform/maths_test.cpp checks the library's elementary functions against, on
// every platform (the Win64 tests run under Wine, where there is no MPFR).
//
// Usage: zorvanel-maths-reference            the table, to standard output
//        zorvanel-maths-reference --check F  fails when F is not that table
// The arguments are fixed (edges listed here, the rest from a seeded integer generator),
// so the output is the same on every run.
#include <mpfr.h>

#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

enum class Function { kSin, kCos, kExp, kLog, kLog10, kLog2, kPow };
constexpr const char* kNames[] = {"kSin", "kCos", "kExp", "kLog", "kLog10", "kLog2", "kPow"};

struct Row {
  Function function;
  double x, y;
};

// splitmix64: integers only, the same sequence everywhere.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [low, high), on a grid of 2^-53 of the width.
  double between(double low, double high) {
    return low + (high - low) * std::ldexp(static_cast<double>(next() >> 11), -53);
  }
  // Any finite double of either sign, every exponent alike likely.
  double anyFinite() {
    for (;;) {
      const double x = std::bit_cast<double>(next());
      if (std::isfinite(x)) return x;
    }
  }

 private:
  std::uint64_t state_;
};

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kMin = std::numeric_limits<double>::min();
constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kTrue = std::numeric_limits<double>::denorm_min();

double bits(std::uint64_t word) {
  return std::bit_cast<double>(word);
}

void addCommon(std::vector<Row>& rows, Function f) {
  for (double x : {0.0, -0.0, kTrue, -kTrue, bits(0x000FFFFFFFFFFFFF), kMin, -kMin, 1.0, -1.0, kMax,
                   -kMax, kInf, -kInf, kNaN})
    rows.push_back({f, x, 0.0});
}

void addSinCos(std::vector<Row>& rows, Random& random) {
  for (Function f : {Function::kSin, Function::kCos}) {
    addCommon(rows, f);
    // Around the kernels' and the reduction's limits, the quarter periods (where the
    // reduction cancels most), large arguments and the hardest one known for reduction.
    for (double x : {0x1p-27, 0x1p-26, bits(0x3E46A09E00000000), bits(0x3E500000FFFFFFFF),
                     bits(0x3FE921FB54442D18), bits(0x3FE921FB54442D19), bits(0x3FE921FC00000000),
                     3.0, 1e5, 1e22, bits(0x413921FB54442D18), bits(0x413921FB00000000),
                     bits(0x413921FC00000000), 0x1p1023, 0x1.6ac5b262ca1ffp+849}) {
      rows.push_back({f, x, 0.0});
      rows.push_back({f, -x, 0.0});
    }
    for (int k = 1; k <= 64; ++k) {
      const double multiple = static_cast<double>(random.next() % 1000000 + 1);
      const double near = multiple * bits(0x3FF921FB54442D18);  // close to a multiple of pi/2
      rows.push_back({f, near, 0.0});
      rows.push_back({f, std::nextafter(near, kInf), 0.0});
    }
    for (int i = 0; i < 250; ++i) rows.push_back({f, random.between(-20.0, 20.0), 0.0});
    for (int i = 0; i < 100; ++i) rows.push_back({f, random.between(-2e6, 2e6), 0.0});
    for (int i = 0; i < 100; ++i) rows.push_back({f, random.anyFinite(), 0.0});
  }
}

void addExp(std::vector<Row>& rows, Random& random) {
  addCommon(rows, Function::kExp);
  // Overflow's edge, the last normal result, the subnormal results and underflow to 0.
  for (double x : {0x1p-60, -0x1p-60, bits(0x40862E42FEFA39EF), bits(0x40862E42FEFA39F0),
                   -708.39641853226408, -708.4, -745.13321910194110, -745.2, -1000.0, 1000.0})
    rows.push_back({Function::kExp, x, 0.0});
  for (int i = 0; i < 300; ++i) rows.push_back({Function::kExp, random.between(-20.0, 20.0), 0.0});
  for (int i = 0; i < 100; ++i)
    rows.push_back({Function::kExp, random.between(-745.0, 709.7), 0.0});
}

void addLogarithms(std::vector<Row>& rows, Random& random) {
  for (Function f : {Function::kLog, Function::kLog10, Function::kLog2}) {
    addCommon(rows, f);
    for (double x : {2.0, 10.0, 0.5, 0.1, std::nextafter(1.0, 0.0), std::nextafter(1.0, 2.0),
                     bits(0x3FF6A09E667F3BCC), bits(0x3FF6A09E667F3BCD), 2.718281828459045})
      rows.push_back({f, x, 0.0});
    for (int k = -1074; k <= 1023; k += 7) rows.push_back({f, std::ldexp(1.0, k), 0.0});
    double ten = 1.0;
    for (int k = 0; k <= 22; ++k, ten *= 10.0) rows.push_back({f, ten, 0.0});
    for (int i = 0; i < 250; ++i) rows.push_back({f, random.between(0.001, 50.0), 0.0});
    for (int i = 0; i < 50; ++i) rows.push_back({f, random.between(0.9, 1.1), 0.0});
    for (int i = 0; i < 100; ++i) rows.push_back({f, std::fabs(random.anyFinite()), 0.0});
  }
}

void addPow(std::vector<Row>& rows, Random& random) {
  const double pairs[][2] = {
      {2.0, 0.5},   {4.0, 0.5},  {4.0, 1.5},      {2.0, 3.0},   {-2.0, 3.0},   {-2.0, 0.5},
      {0.0, 1.5},   {-0.0, 3.0}, {0.0, -1.5},     {1.0, kNaN},  {kNaN, 0.0},   {7.25, 0.0},
      {7.25, 1.0},  {10.0, 22},  {10.0, 23},      {2.0, 1023},  {2.0, 1024},   {2.0, -1074},
      {2.0, -1075}, {kInf, -1},  {kInf, 0.5},     {-kInf, 3.0}, {0.5, kInf},   {1.5, -kInf},
      {-1.0, kInf}, {1.5, 1.5},  {50.0, -2.5},    {1e300, 1.1}, {1e-300, 1.1}, {kTrue, 0.5},
      {kMax, 0.5},  {kNaN, 1.0}, {-8.0, 1.0 / 3}, {9.0, 0.5},   {0.25, -0.5}};
  for (const auto& p : pairs) rows.push_back({Function::kPow, p[0], p[1]});
  for (int i = 0; i < 300; ++i)
    rows.push_back({Function::kPow, random.between(0.001, 50.0), random.between(-2.5, 2.5)});
  for (int i = 0; i < 100; ++i)
    rows.push_back({Function::kPow, std::fabs(random.anyFinite()), random.between(-4.0, 4.0)});
}

// The correctly rounded result, and whether it is exact.
std::pair<double, bool> reference(const Row& row) {
  mpfr_t x, y, r;
  mpfr_inits2(53, x, y, r, static_cast<mpfr_ptr>(nullptr));
  mpfr_set_d(x, row.x, MPFR_RNDN);
  mpfr_set_d(y, row.y, MPFR_RNDN);
  int ternary = 0;
  switch (row.function) {
    case Function::kSin:
      ternary = mpfr_sin(r, x, MPFR_RNDN);
      break;
    case Function::kCos:
      ternary = mpfr_cos(r, x, MPFR_RNDN);
      break;
    case Function::kExp:
      ternary = mpfr_exp(r, x, MPFR_RNDN);
      break;
    case Function::kLog:
      ternary = mpfr_log(r, x, MPFR_RNDN);
      break;
    case Function::kLog10:
      ternary = mpfr_log10(r, x, MPFR_RNDN);
      break;
    case Function::kLog2:
      ternary = mpfr_log2(r, x, MPFR_RNDN);
      break;
    case Function::kPow:
      ternary = mpfr_pow(r, x, y, MPFR_RNDN);
      break;
  }
  ternary = mpfr_subnormalize(r, ternary, MPFR_RNDN);
  const double result = mpfr_get_d(r, MPFR_RNDN);
  mpfr_clears(x, y, r, static_cast<mpfr_ptr>(nullptr));
  return {result, ternary == 0};
}

std::string table() {
  mpfr_set_emin(-1073);  // the double format: subnormals down to 2^-1074, overflow at 2^1024
  mpfr_set_emax(1024);
  Random random(20261225);
  std::vector<Row> rows;
  addSinCos(rows, random);
  addExp(rows, random);
  addLogarithms(rows, random);
  addPow(rows, random);
  std::ostringstream out;
  out << "// Generated by tools/maths-reference from MPFR " << MPFR_VERSION_STRING
      << "; do not edit.\n// function, x, y, correctly rounded result, exact\n";
  char line[160];
  for (const Row& row : rows) {
    const auto [result, exact] = reference(row);
    std::snprintf(line, sizeof line,
                  "{F::%s, 0x%016" PRIX64 ", 0x%016" PRIX64 ", 0x%016" PRIX64 ", %s},\n",
                  kNames[static_cast<int>(row.function)], std::bit_cast<std::uint64_t>(row.x),
                  std::bit_cast<std::uint64_t>(row.y), std::bit_cast<std::uint64_t>(result),
                  exact ? "true" : "false");
    out << line;
  }
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string generated = table();
  if (argc == 3 && std::string(argv[1]) == "--check") {
    std::ifstream file(argv[2], std::ios::binary);
    const std::string stored{std::istreambuf_iterator<char>(file), {}};
    if (stored == generated) return 0;
    std::cerr << argv[2] << " is not the table this tool writes; regenerate it:\n  " << argv[0]
              << " > " << argv[2] << "\n";
    return 1;
  }
  if (argc != 1) {
    std::cerr << "usage: " << argv[0] << " [--check FILE]\n";
    return 2;
  }
  std::cout << generated;
  return std::cout ? 0 : 1;
}
