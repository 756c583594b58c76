/*
 * Checks the segment formula evaluators against tables of single segments, each row naming the
 * kind of result it must give. An evaluator answers with an empty optional for a fault,
 * kMissingValue for an undefined result, or the computed value. The rows are split by whether an
 * operand is a NaN or an infinity, because a non-finite result proves a fault only when everything
 * that went in was finite. One helper judges a row for whichever evaluator it is handed, so the
 * finite table serves both EquaCouElec and EquaCouElecByStatusFlags. The last test reruns the rows
 * of both tables for their effect on the floating-point control words and status flags.
 */
#include "waveform/evaluator.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "testhost/fp_state.hpp"
#include "waveform/fault_check.hpp"

namespace {

using namespace zorvanel::waveform;

constexpr double kInf = std::numeric_limits<double>::infinity();
// A quiet NaN, so carrying it through a sum raises no invalid flag. A signalling one would turn
// the row with the NaN offset into a fault.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A fault and an undefined result are different answers: 0^-1 in the numerator must give an empty
// optional, while Ln(0) there must give a present value equal to kMissingValue. The other three
// kinds expect a computed value and differ only in how closely it is compared.
enum class Outcome { kExact, kNear, kUndefined, kFault, kAnyNaN };

// One segment a, b, e, c, d, f, g, h at X with FNC1, FNC2, FNC3.
struct Case {
  const char* what;
  // FNC1 acts on the quotient, FNC2 on the numerator and FNC3 on the denominator. They are plain
  // integers, so a row can hold a code such as 10 or -1 that names no function; such a row expects
  // kUndefined unless an earlier step has already settled the result.
  std::int32_t fnc1, fnc2, fnc3;
  // The numerator's exponent e comes before c and d, so the places do not follow the alphabet. In
  // the row for the whole formula, {2, 1, 2, 1, 0, 1, 2, -1} at X = 2 gives a numerator of (2*2 +
  // 1)^2 = 25, a denominator of (1*2 + 0)^1 = 2 and a quotient of 12.5, and 2 * 12.5 - 1 = 24.
  std::array<double, 8> abecdfgh;
  // Not tied to the bounds 0 and 10 that block() adds. The overflow rows use 1e10, so that a
  // coefficient of 1e300 gives a product of 1e310, past the largest double of about 1.8e308.
  double X;
  Outcome outcome;
  // The default lets a row whose outcome has no number of its own end after the outcome;
  // expectOutcome does not read this field for those kinds.
  double expected = 0.0;  // kExact: bit for bit; kNear: within 4 ulps (libm results)
};

// Lays a row out as the ten doubles the evaluators take: the eight coefficients in their given
// order, then the two segment bounds. The bounds are the same for each row, so no expected value
// may depend on them; ReadsNeitherSegmentBound checks that separately with bounds that would spoil
// a result.
std::array<double, 10> block(const Case& c) {
  std::array<double, 10> v{};
  for (std::size_t i = 0; i < 8; ++i) v[i] = c.abecdfgh[i];
  v[8] = 0.0;  // T1, T2: never read
  v[9] = 10.0;
  return v;
}

// Every operand finite: EquaCouElec takes the finite-result way.
// clang-format off
const std::vector<Case> kFiniteCases = {
    // what                                                  FNC1         FNC2          FNC3          { a,        b,            e, c,     d,  f,     g,       h}    X  outcome          expected
    // g = 0 comes first and hides everything.
    {"g = 0 returns h over invalid codes and faulting powers", 99,          -1,           42,           {    0,        0,           -1, 0,     0, -1,     0,     3.5},  1.0, Outcome::kExact,     3.5},
    {"the editor's empty segment",                             ZV_FNC_NONE, ZV_FNC_NONE,  ZV_FNC_NONE,  {    0,        0,            0, 0,     0,  0,     0,       0},  0.0, Outcome::kExact,     0.0},
    // Powers of 0.
    {"e = 0 makes the numerator 1 for a = b = 0",              ZV_FNC_NONE, ZV_FNC_NONE,  ZV_FNC_NONE,  {    0,        0,            0, 0,     2,  1,     1,       0},  3.0, Outcome::kExact,     0.5},
    {"f = 0 makes the denominator 1 for c = d = 0",            ZV_FNC_NONE, ZV_FNC_NONE,  ZV_FNC_NONE,  {    0,        3,            1, 0,     0,  0,     1,       0},  3.0, Outcome::kExact,     3.0},
    {"zero denominator, FNC3 none",                            ZV_FNC_NONE, ZV_FNC_NONE,  ZV_FNC_NONE,  {    0,        3,            1, 0,     0,  1,     1,       0},  3.0, Outcome::kUndefined},
    {"zero denominator, FNC3 Exp goes on",                     ZV_FNC_NONE, ZV_FNC_NONE,  ZV_FNC_EXP,   {    0,        3,            1, 0,     0,  1,     1,       0},  3.0, Outcome::kExact,     3.0},
    {"zero denominator, FNC3 Cos goes on",                     ZV_FNC_NONE, ZV_FNC_NONE,  ZV_FNC_COS,   {    0,        3,            1, 0,     0,  1,     1,       0},  3.0, Outcome::kExact,     3.0},
    {"zero denominator, FNC3 Sin stays 0",                     ZV_FNC_NONE, ZV_FNC_NONE,  ZV_FNC_SIN,   {    0,        3,            1, 0,     0,  1,     1,       0},  3.0, Outcome::kUndefined},
    {"zero denominator, FNC3 Ln",                              ZV_FNC_NONE, ZV_FNC_NONE,  ZV_FNC_LN,    {    0,        3,            1, 0,     0,  1,     1,       0},  3.0, Outcome::kUndefined},
    {"zero denominator, FNC3 Log10",                           ZV_FNC_NONE, ZV_FNC_NONE,  ZV_FNC_LOG10, {    0,        3,            1, 0,     0,  1,     1,       0},  3.0, Outcome::kUndefined},
    {"zero denominator, FNC3 Log2",                            ZV_FNC_NONE, ZV_FNC_NONE,  ZV_FNC_LOG2,  {    0,        3,            1, 0,     0,  1,     1,       0},  3.0, Outcome::kUndefined},
    // The order of the steps: what an earlier step finds hides the later ones.
    {"invalid FNC3 before a numerator 0^-1",                   ZV_FNC_NONE, ZV_FNC_NONE,  10,           {    0,        0,           -1, 0,     1,  1,     1,       0},  0.0, Outcome::kUndefined},
    {"negative FNC3 before a numerator 0^-1",                  ZV_FNC_NONE, ZV_FNC_NONE,  -1,           {    0,        0,           -1, 0,     1,  1,     1,       0},  0.0, Outcome::kUndefined},
    {"Ln of a negative denominator before a numerator 0^-1",   ZV_FNC_NONE, ZV_FNC_NONE,  ZV_FNC_LN,    {    0,        0,           -1, 0,    -1,  1,     1,       0},  0.0, Outcome::kUndefined},
    {"invalid FNC2",                                           ZV_FNC_NONE, 10,           ZV_FNC_NONE,  {    0,        3,            1, 0,     1,  1,     1,       0},  0.0, Outcome::kUndefined},
    {"invalid FNC1 with everything else valid",                10,          ZV_FNC_NONE,  ZV_FNC_NONE,  {    0,        3,            1, 0,     1,  1,     1,       0},  0.0, Outcome::kUndefined},
    {"invalid FNC1 after a numerator 0^-1",                    10,          ZV_FNC_NONE,  ZV_FNC_NONE,  {    0,        0,           -1, 0,     1,  1,     1,       0},  0.0, Outcome::kFault},
    {"invalid FNC1 after a denominator overflow",              10,          ZV_FNC_NONE,  ZV_FNC_NONE,  {    0,        3,            1, 0, 1e200,  2,     1,       0},  0.0, Outcome::kFault},
    {"denominator overflow before a numerator Ln(-1)",         ZV_FNC_NONE, ZV_FNC_LN,    ZV_FNC_NONE,  {    0,       -1,            1, 0, 1e200,  2,     1,       0},  0.0, Outcome::kFault},
    {"zero denominator before an invalid FNC1",                10,          ZV_FNC_NONE,  ZV_FNC_NONE,  {    0,        3,            1, 0,     0,  1,     1,       0},  0.0, Outcome::kUndefined},
    // The power step.
    {"(-8)^(1/3) is a fault",                                  ZV_FNC_NONE, ZV_FNC_NONE,  ZV_FNC_NONE,  {    0,       -8,    1.0 / 3.0, 0,     1,  1,     1,       0},  0.0, Outcome::kFault},
    {"(-8)^3",                                                 ZV_FNC_NONE, ZV_FNC_NONE,  ZV_FNC_NONE,  {    0,       -8,            3, 0,     1,  1,     1,       0},  0.0, Outcome::kExact,     -512.0},
    {"(-2)^-2",                                                ZV_FNC_NONE, ZV_FNC_NONE,  ZV_FNC_NONE,  {    0,       -2,           -2, 0,     1,  1,     1,       0},  0.0, Outcome::kExact,     0.25},
    {"0^0 is 1",                                               ZV_FNC_NONE, ZV_FNC_NONE,  ZV_FNC_NONE,  {    0,        0,            0, 0,     1,  1,     1,       0},  0.0, Outcome::kExact,     1.0},
    {"(-5)^0 is 1",                                            ZV_FNC_NONE, ZV_FNC_NONE,  ZV_FNC_NONE,  {    0,       -5,            0, 0,     1,  1,     1,       0},  0.0, Outcome::kExact,     1.0},
    {"0^-1 is a fault",                                        ZV_FNC_NONE, ZV_FNC_NONE,  ZV_FNC_NONE,  {    0,        0,           -1, 0,     1,  1,     1,       0},  0.0, Outcome::kFault},
    {"0^-0.5 is a fault",                                      ZV_FNC_NONE, ZV_FNC_NONE,  ZV_FNC_NONE,  {    0,        0,         -0.5, 0,     1,  1,     1,       0},  0.0, Outcome::kFault},
    {"1e200^1 squares nothing",                                ZV_FNC_NONE, ZV_FNC_NONE,  ZV_FNC_NONE,  {    0,    1e200,            1, 0,     1,  1,     1,       0},  0.0, Outcome::kExact,     1e200},
    {"2^300 cubed squares only while bits remain",             ZV_FNC_NONE, ZV_FNC_NONE,  ZV_FNC_NONE,  {    0,  0x1p300,            3, 0,     1,  1,     1,       0},  0.0, Outcome::kExact,     0x1p900},
    {"2^600 to the power -1 squares nothing",                  ZV_FNC_NONE, ZV_FNC_NONE,  ZV_FNC_NONE,  {    0,  0x1p600,           -1, 0,     1,  1,     1,       0},  0.0, Outcome::kExact,     0x1p-600},
    {"1e200^3 overflows",                                      ZV_FNC_NONE, ZV_FNC_NONE,  ZV_FNC_NONE,  {    0,    1e200,            3, 0,     1,  1,     1,       0},  0.0, Outcome::kFault},
    {"1e-200^-2 divides by an underflowed 0",                  ZV_FNC_NONE, ZV_FNC_NONE,  ZV_FNC_NONE,  {    0,   1e-200,           -2, 0,     1,  1,     1,       0},  0.0, Outcome::kFault},
    {"(-1)^2147483647 by squaring",                            ZV_FNC_NONE, ZV_FNC_NONE,  ZV_FNC_NONE,  {    0,       -1, 2147483647.0, 0,     1,  1,     1,       0},  0.0, Outcome::kExact,     -1.0},
    {"(-1)^4294967296 is past the whole exponents",            ZV_FNC_NONE, ZV_FNC_NONE,  ZV_FNC_NONE,  {    0,       -1, 4294967296.0, 0,     1,  1,     1,       0},  0.0, Outcome::kFault},
    {"1^4294967296 by the exponential",                        ZV_FNC_NONE, ZV_FNC_NONE,  ZV_FNC_NONE,  {    0,        1, 4294967296.0, 0,     1,  1,     1,       0},  0.0, Outcome::kExact,     1.0},
    {"4^0.5 by the exponential",                               ZV_FNC_NONE, ZV_FNC_NONE,  ZV_FNC_NONE,  {    0,        4,          0.5, 0,     1,  1,     1,       0},  0.0, Outcome::kNear,      2.0},
    {"10^400.5 overflows in the exponential",                  ZV_FNC_NONE, ZV_FNC_NONE,  ZV_FNC_NONE,  {    0,       10,        400.5, 0,     1,  1,     1,       0},  0.0, Outcome::kFault},
    // The function codes.
    {"Ln(0) in the numerator",                                 ZV_FNC_NONE, ZV_FNC_LN,    ZV_FNC_NONE,  {    0,        0,            1, 0,     1,  1,     1,       0},  0.0, Outcome::kUndefined},
    {"Log10(0) in the numerator",                              ZV_FNC_NONE, ZV_FNC_LOG10, ZV_FNC_NONE,  {    0,        0,            1, 0,     1,  1,     1,       0},  0.0, Outcome::kUndefined},
    {"Log2(0) in the numerator",                               ZV_FNC_NONE, ZV_FNC_LOG2,  ZV_FNC_NONE,  {    0,        0,            1, 0,     1,  1,     1,       0},  0.0, Outcome::kUndefined},
    {"Sqrt(0) is 0",                                           ZV_FNC_NONE, ZV_FNC_SQRT,  ZV_FNC_NONE,  {    0,        0,            1, 0,     1,  1,     1,       0},  0.0, Outcome::kExact,     0.0},
    {"Sqrt of a negative numerator",                           ZV_FNC_NONE, ZV_FNC_SQRT,  ZV_FNC_NONE,  {    0,       -1,            1, 0,     1,  1,     1,       0},  0.0, Outcome::kUndefined},
    {"Sqrt of a negative quotient",                            ZV_FNC_SQRT, ZV_FNC_NONE,  ZV_FNC_NONE,  {    0,       -4,            1, 0,     1,  1,     1,       0},  0.0, Outcome::kUndefined},
    {"Ln(1)",                                                  ZV_FNC_NONE, ZV_FNC_LN,    ZV_FNC_NONE,  {    0,        1,            1, 0,     1,  1,     1,       0},  0.0, Outcome::kExact,     0.0},
    {"Log10(1000)",                                            ZV_FNC_NONE, ZV_FNC_LOG10, ZV_FNC_NONE,  {    0,     1000,            1, 0,     1,  1,     1,       0},  0.0, Outcome::kNear,      3.0},
    {"Log2(8)",                                                ZV_FNC_NONE, ZV_FNC_LOG2,  ZV_FNC_NONE,  {    0,        8,            1, 0,     1,  1,     1,       0},  0.0, Outcome::kNear,      3.0},
    {"Exp(0)",                                                 ZV_FNC_NONE, ZV_FNC_EXP,   ZV_FNC_NONE,  {    0,        0,            1, 0,     1,  1,     1,       0},  0.0, Outcome::kExact,     1.0},
    {"Abs",                                                    ZV_FNC_ABS,  ZV_FNC_NONE,  ZV_FNC_NONE,  {    0,     -2.5,            1, 0,     1,  1,     1,       0},  0.0, Outcome::kExact,     2.5},
    {"Sqr squares, Sqrt does not",                             ZV_FNC_SQR,  ZV_FNC_NONE,  ZV_FNC_NONE,  {    0,        3,            1, 0,     1,  1,     1,       0},  0.0, Outcome::kExact,     9.0},
    {"Sqrt of 9",                                              ZV_FNC_SQRT, ZV_FNC_NONE,  ZV_FNC_NONE,  {    0,        9,            1, 0,     1,  1,     1,       0},  0.0, Outcome::kExact,     3.0},
    {"Cos(0) in the numerator",                                ZV_FNC_NONE, ZV_FNC_COS,   ZV_FNC_NONE,  {    0,        0,            1, 0,     1,  1,     1,       0},  0.0, Outcome::kExact,     1.0},
    // Overflow anywhere is a fault.
    {"Exp(1000) overflows",                                    ZV_FNC_NONE, ZV_FNC_EXP,   ZV_FNC_NONE,  {    0,     1000,            1, 0,     1,  1,     1,       0},  0.0, Outcome::kFault},
    {"Sqr of 1e200 overflows",                                 ZV_FNC_SQR,  ZV_FNC_NONE,  ZV_FNC_NONE,  {    0,    1e200,            1, 0,     1,  1,     1,       0},  0.0, Outcome::kFault},
    {"a*X overflows",                                          ZV_FNC_NONE, ZV_FNC_NONE,  ZV_FNC_NONE,  {1e300,        0,            1, 0,     1,  1,     1,       0}, 1e10, Outcome::kFault},
    {"the quotient overflows",                                 ZV_FNC_NONE, ZV_FNC_NONE,  ZV_FNC_NONE,  {    0,    1e300,            1, 0, 1e-10,  1,     1,       0},  0.0, Outcome::kFault},
    {"g*q overflows",                                          ZV_FNC_NONE, ZV_FNC_NONE,  ZV_FNC_NONE,  {    0,     1e10,            1, 0,     1,  1, 1e300,       0},  0.0, Outcome::kFault},
    {"the final sum overflows",                                ZV_FNC_NONE, ZV_FNC_NONE,  ZV_FNC_NONE,  {    0,  1.5e308,            1, 0,     1,  1,     1, 1.5e308},  0.0, Outcome::kFault},
    // Underflow is quiet.
    {"an underflow to 0",                                      ZV_FNC_NONE, ZV_FNC_NONE,  ZV_FNC_NONE,  {    0,   1e-200,            2, 0,     1,  1,     1,       0},  0.0, Outcome::kExact,     0.0},
    {"an underflow to a denormal",                             ZV_FNC_NONE, ZV_FNC_NONE,  ZV_FNC_NONE,  {    0, 0x1p-520,            2, 0,     1,  1,     1,       0},  0.0, Outcome::kExact,     0x1p-1040},
    // The usual shape (FNC1 and FNC3 none, e = 1, f = +0), whose tests the evaluator folds.
    {"usual shape: a -0 base to the power 1 is +0",            ZV_FNC_NONE, ZV_FNC_NONE,  ZV_FNC_NONE,  {   -0.0,   -0.0,            1, 0,     0,  0,     1,    -0.0},  1.0, Outcome::kExact,     0.0},
    {"usual shape: the denominator's c*X still faults",        ZV_FNC_NONE, ZV_FNC_SIN,   ZV_FNC_NONE,  {    1,        0,            1, 1e300, 0,  0,     1,       0}, 1e10, Outcome::kFault},
    {"usual shape: Exp of an a*X overflowing to -inf is a fault", ZV_FNC_NONE, ZV_FNC_EXP,  ZV_FNC_NONE, {-1e300,      0,            1, 0,     0,  0,     1,       0}, 1e10, Outcome::kFault},
    {"usual shape: Ln after an overflowing a*X is a fault",    ZV_FNC_NONE, ZV_FNC_LN,    ZV_FNC_NONE,  {-1e300,      0,            1, 0,     0,  0,     1,       0}, 1e10, Outcome::kFault},
    {"usual shape: an invalid FNC2 after an overflowing a*X",  ZV_FNC_NONE, 10,           ZV_FNC_NONE,  { 1e300,      0,            1, 0,     0,  0,     1,       0}, 1e10, Outcome::kFault},
    {"usual shape: an invalid FNC2",                           ZV_FNC_NONE, 10,           ZV_FNC_NONE,  {    0,        3,            1, 0,     0,  0,     1,       0},  0.0, Outcome::kUndefined},
    {"usual shape: Sqrt of a negative line",                   ZV_FNC_NONE, ZV_FNC_SQRT,  ZV_FNC_NONE,  {    0,       -1,            1, 0,     0,  0,     1,       0},  0.0, Outcome::kUndefined},
    {"usual shape: Log10(0)",                                  ZV_FNC_NONE, ZV_FNC_LOG10, ZV_FNC_NONE,  {    0,        0,            1, 0,     0,  0,     1,       0},  0.0, Outcome::kUndefined},
    {"usual shape: Sqr overflows",                             ZV_FNC_NONE, ZV_FNC_SQR,   ZV_FNC_NONE,  {    0,    1e200,            1, 0,     0,  0,     1,       0},  0.0, Outcome::kFault},
    {"usual shape: Exp overflows",                             ZV_FNC_NONE, ZV_FNC_EXP,   ZV_FNC_NONE,  {    0,     1000,            1, 0,     0,  0,     1,       0},  0.0, Outcome::kFault},
    {"usual shape: g*Abs(x)+h",                                ZV_FNC_NONE, ZV_FNC_ABS,   ZV_FNC_NONE,  {    1,       -4,            1, 0,     0,  0,     2,     0.5},  1.0, Outcome::kExact,     6.5},
    {"usual shape: Log2(8)",                                   ZV_FNC_NONE, ZV_FNC_LOG2,  ZV_FNC_NONE,  {    0,        8,            1, 0,     0,  0,     1,       0},  0.0, Outcome::kNear,      3.0},
    {"usual shape: Sin of a -0 base is Sin(+0)",               ZV_FNC_NONE, ZV_FNC_SIN,   ZV_FNC_NONE,  {  -0.0,   -0.0,            1, 0,     0,  0,     1,    -0.0},  1.0, Outcome::kExact,     0.0},
    {"f = -0 is not the usual shape and gives the same",       ZV_FNC_NONE, ZV_FNC_NONE,  ZV_FNC_NONE,  {    2,        1,            1, 0,     0, -0.0,   3,      -1},  2.0, Outcome::kExact,     14.0},
    // X in both terms: ((2X+1)^2 / (1X+0)^1) * 2 - 1 at X = 2.
    {"the whole formula",                                      ZV_FNC_NONE, ZV_FNC_NONE,  ZV_FNC_NONE,  {    2,        1,            2, 1,     0,  1,     2,      -1},  2.0, Outcome::kExact,     24.0},
};
// clang-format on

// An operand is a NaN or an infinity: only the status flags tell a fault.
// clang-format off
const std::vector<Case> kNonFiniteCases = {
    // what                                      FNC1         FNC2         FNC3         { a,     b,    e, c,     d, f,    g,    h}    X  outcome          expected
    {"an infinite coefficient is exact arithmetic", ZV_FNC_NONE, ZV_FNC_NONE, ZV_FNC_NONE, {kInf,     0,    1, 0,     1, 1,    1,    0},  1.0, Outcome::kExact,     kInf},
    {"infinity minus infinity",                     ZV_FNC_NONE, ZV_FNC_NONE, ZV_FNC_NONE, {kInf, -kInf,    1, 0,     1, 1,    1,    0},  1.0, Outcome::kFault},
    {"a NaN offset is carried quietly",             ZV_FNC_NONE, ZV_FNC_NONE, ZV_FNC_NONE, {   0,     3,    1, 0,     1, 1,    1, kNaN},  0.0, Outcome::kAnyNaN},
    {"an infinite X times 0",                       ZV_FNC_NONE, ZV_FNC_NONE, ZV_FNC_NONE, {   0,     3,    1, 0,     1, 1,    1,    0}, kInf, Outcome::kFault},
    {"Cos of infinity",                             ZV_FNC_NONE, ZV_FNC_COS,  ZV_FNC_NONE, {   0,  kInf,    1, 0,     1, 1,    1,    0},  0.0, Outcome::kFault},
    {"Exp of -infinity makes a zero denominator",   ZV_FNC_NONE, ZV_FNC_NONE, ZV_FNC_EXP,  {   0,     3,    1, 0, -kInf, 1,    1,    0},  0.0, Outcome::kUndefined},
    {"g = 0 returns h over a NaN",                  ZV_FNC_NONE, ZV_FNC_NONE, ZV_FNC_NONE, {kNaN,     0,    1, 0,     1, 1,    0,    2},  0.0, Outcome::kExact,     2.0},
    {"Ln of a NaN denominator is a domain failure", ZV_FNC_NONE, ZV_FNC_NONE, ZV_FNC_LN,   {   0,     3,    1, 0,  kNaN, 1,    1,    0},  0.0, Outcome::kUndefined},
    {"a NaN exponent of a negative base",           ZV_FNC_NONE, ZV_FNC_NONE, ZV_FNC_NONE, {   0,    -2, kNaN, 0,     1, 1,    1,    0},  0.0, Outcome::kFault},
    {"infinity to the power -1",                    ZV_FNC_NONE, ZV_FNC_NONE, ZV_FNC_NONE, {   0,  kInf,   -1, 0,     1, 1,    1,    0},  0.0, Outcome::kExact,     0.0},
    {"an infinite gain times a zero quotient",      ZV_FNC_NONE, ZV_FNC_NONE, ZV_FNC_NONE, {   0,     0,    1, 0,     1, 1, kInf,    0},  0.0, Outcome::kFault},
};
// clang-format on

using Evaluator = std::optional<double> (*)(std::int32_t, std::int32_t, std::int32_t,
                                            std::span<const double, 10>, double) noexcept;

// Runs one row through the given evaluator and compares the answer as the row's outcome demands. A
// failed ASSERT returns from this helper only, so the calling loop still goes on to the next row,
// and the trace puts the row's name into the failure message.
void expectOutcome(const Case& c, Evaluator evaluate) {
  SCOPED_TRACE(c.what);
  const auto v = block(c);
  const std::optional<double> result = evaluate(c.fnc1, c.fnc2, c.fnc3, v, c.X);
  switch (c.outcome) {
    // A fault has no value to compare, only the absence of one. The fallback of 0 keeps the
    // failure message valid to build, whichever state the optional is in.
    case Outcome::kFault:
      EXPECT_FALSE(result.has_value()) << "value " << result.value_or(0);
      return;
    case Outcome::kUndefined:
      // This has to be an ASSERT, here and in the cases below, because reading through an empty
      // optional is undefined behaviour. An evaluator that reports a fault by mistake must end the
      // check before the next line.
      ASSERT_TRUE(result.has_value());
      EXPECT_EQ(*result, kMissingValue);
      return;
    case Outcome::kAnyNaN:
      ASSERT_TRUE(result.has_value());
      // A NaN is unequal even to itself, so an equality check could not pass. Its sign and payload
      // are left open.
      EXPECT_TRUE(std::isnan(*result)) << *result;
      return;
    case Outcome::kExact:
      ASSERT_TRUE(result.has_value());
      // Comparing the bits separates +0 from -0, which == would treat as equal. The row with a -0
      // base to the power 1 depends on it: the result must be +0, and a folded path that skipped
      // the power step and handed the -0 on would fail here.
      EXPECT_EQ(std::bit_cast<std::uint64_t>(*result), std::bit_cast<std::uint64_t>(c.expected))
          << *result << " expected " << c.expected;
      return;
    case Outcome::kNear:
      ASSERT_TRUE(result.has_value());
      // Allows 4 units in the last place, because these results pass through logarithms or
      // exponentials whose last bits may differ between math libraries. 4^0.5 is expected near
      // 2.0, for example, while 9 under Sqrt is checked bit for bit, since a square root is
      // correctly rounded.
      EXPECT_DOUBLE_EQ(*result, c.expected);
      return;
  }
}

// Many rows hold two troubles at once, and the outcome shows which step came first. A denominator
// of 1e200^2 with a numerator of Ln(-1) must fault, so the denominator is worked out before the
// numerator. An invalid FNC1 with a numerator of 0^-1 must also fault, so FNC1 is looked at after
// the numerator. A zero denominator is judged after FNC3: Exp and Cos turn the 0 into 1 and the
// row gives 3 / 1 = 3, while Sin leaves it 0 and the result is undefined. Reordering the steps in
// the evaluator changes these answers even where each step stays correct.
TEST(EquaCouElec, FiniteOperandsFollowTheStepsInOrder) {
  for (const Case& c : kFiniteCases) expectOutcome(c, &EquaCouElec);
}

// Here the result alone cannot decide. An infinite a at X = 1 with b = 0 is exact and must come
// back as infinity, while the same a with b = -infinity is an invalid operation and must be a
// fault. In the same way 0 * infinity faults, but a NaN that is merely added passes through as a
// value.
TEST(EquaCouElec, NonFiniteOperandsFollowTrappingArithmetic) {
  for (const Case& c : kNonFiniteCases) expectOutcome(c, &EquaCouElec);
}

// The status-flag way sees every fault the finite-result way sees, and no more: a
// squaring after the last bit, say, would show in the flags of "1e200^1" only.
TEST(EquaCouElec, StatusFlagsGiveTheSameOutcomesOnFiniteOperands) {
  // In the row 1e200^1 the answer is complete after the only exponent bit. One more squaring would
  // give 1e400, which leaves the result at 1e200 but raises the overflow flag, so this evaluator
  // would report a fault. The cube of 2^300 has the same edge: 2^300 * 2^600 = 2^900 is finite,
  // and the next square, 2^1200, is not.
  for (const Case& c : kFiniteCases) expectOutcome(c, &EquaCouElecByStatusFlags);
}

// The two bounds travel in the same block as the coefficients, so a wrong index could pull them
// into the formula. With these values such a slip would give a NaN, an infinity or a huge number.
TEST(EquaCouElec, ReadsNeitherSegmentBound) {
  for (const double bound : {kNaN, kInf, -1e300}) {
    std::array<double, 10> v{0, 3, 1, 0, 1, 1, 1, 0, bound, bound};
    // The formula is 3 / 1 * 1 + 0 = 3 whatever X is. An empty optional never equals a number, so
    // a reported fault fails this comparison too.
    EXPECT_EQ(EquaCouElec(ZV_FNC_NONE, ZV_FNC_NONE, ZV_FNC_NONE, v, 20.0), 3.0);
  }
}

// Control words untouched on both ways; the caller's flags never cleared; no fault flag
// raised by a case that does not fault.
TEST(EquaCouElec, LeavesTheControlWordsAndTheCallersFlags) {
  using zorvanel::test::readFpState;
  // Joining the tables also sends the non-finite rows through EquaCouElecByStatusFlags, which the
  // tests above do not do. Only the floating-point state is checked here, not the value returned
  // for a row.
  std::vector<Case> all = kFiniteCases;
  all.insert(all.end(), kNonFiniteCases.begin(), kNonFiniteCases.end());
  for (const Evaluator evaluate : {&EquaCouElec, &EquaCouElecByStatusFlags}) {
    for (const Case& c : all) {
      SCOPED_TRACE(c.what);
      const auto v = block(c);

      // Starts each row with no flags set, so that a flag found after the call was raised by this
      // call and not by an earlier row.
      std::feclearexcept(FE_ALL_EXCEPT);
      const auto before = readFpState();
      const auto result = evaluate(c.fnc1, c.fnc2, c.fnc3, v, c.X);
      // Read straight after the call, before the test macros run. Only the control parts are
      // compared with the earlier reading, since ordinary arithmetic is free to set status flags
      // such as inexact.
      const auto after = readFpState();
      // A changed rounding mode or exception mask would outlive the call and alter the caller's
      // later arithmetic, so both the SSE and the x87 control state must be as they were. This
      // holds for faulting rows as well.
      EXPECT_EQ(after.sseControl(), before.sseControl());
      EXPECT_EQ(after.x87Control, before.x87Control);
      // A row that faults may leave fault flags behind, so only rows with a value are held to
      // this. An evaluator that tries a step and then discards its result must not let that step's
      // flags show.
      if (result.has_value()) {
        EXPECT_EQ(std::fetestexcept(kFaultFlags), 0);
      }

      // The second run starts with the fault flags already set, as a caller's earlier arithmetic
      // could leave them. An evaluator that clears the flags to watch its own steps has to put
      // them back. The returned value is dropped, because only the flags matter in this pass.
      std::feraiseexcept(kFaultFlags);
      (void)evaluate(c.fnc1, c.fnc2, c.fnc3, v, c.X);
      // Compares with the whole mask and not with nonzero, so losing a single one of the caller's
      // flags is enough to fail.
      EXPECT_EQ(std::fetestexcept(kFaultFlags), kFaultFlags);
      // The next row clears the flags for itself; this line matters after the last one, so that
      // the flags raised on purpose do not reach later tests on the same thread.
      std::feclearexcept(FE_ALL_EXCEPT);
    }
  }
}

}  // namespace
