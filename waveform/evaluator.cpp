#include "waveform/evaluator.hpp"

#include <bit>
#include <cmath>

#if defined(_WIN32)
#include <emmintrin.h>
#endif

#include "platform/maths.hpp"
#include "waveform/fault_check.hpp"

namespace zorvanel::waveform {

namespace {

namespace maths = platform::maths;

// The largest whole exponent taken by repeated squaring.
constexpr double kLargestWholeExponent = 2147483647.0;

// A step's outcome: a value, the domain failure that makes the whole result 10000, or a
// fault that ends the evaluation without a value.
struct Step {
  enum class Kind : std::uint8_t { kValue, kUndefined, kFault };
  Kind kind;
  double value;
};
constexpr Step value(double x) {
  return {Step::Kind::kValue, x};
}
constexpr Step kUndefined{Step::Kind::kUndefined, 0.0};
constexpr Step kFault{Step::Kind::kFault, 0.0};

// The function of a code applied to x, for the general steps and the usual shape alike:
// false where x is outside its domain, or for a code that names no function; the whole
// evaluation is then undefined. A switch rather than a table of function pointers: the
// common codes then cost no indirect call, which the time step pays for every segment.
// The domain comparisons are the quiet ones: a NaN operand must not raise the invalid
// flag that the status-flag check would take for a fault of the next step. Every function
// reports its faults by its result, as the runtime's functions do (x*x overflowing from a
// finite x is an infinity too).
[[gnu::always_inline]] inline bool applyFunction(std::int32_t code, double x, double& result) {
  switch (code) {
    case ZV_FNC_NONE:
      result = x;
      return true;
    case ZV_FNC_EXP:
      result = maths::exp(x);
      return true;
    case ZV_FNC_LN:
      if (!std::isgreater(x, 0.0)) return false;
      result = maths::log(x);
      return true;
    case ZV_FNC_COS:
      result = maths::cos(x);
      return true;
    case ZV_FNC_SIN:
      result = maths::sin(x);
      return true;
    case ZV_FNC_ABS:
      result = std::fabs(x);
      return true;
    case ZV_FNC_LOG10:
      if (!std::isgreater(x, 0.0)) return false;
      result = maths::log10(x);
      return true;
    case ZV_FNC_LOG2:
      if (!std::isgreater(x, 0.0)) return false;
      result = maths::log2(x);
      return true;
    case ZV_FNC_SQR:
      result = x * x;
      return true;
    case ZV_FNC_SQRT:
      if (std::isless(x, 0.0)) return false;
      result = maths::sqrt(x);
      return true;
    default:
      return false;
  }
}

// FNC applied to x as one step of the general evaluation.
template <class Check>
[[gnu::always_inline]] inline Step applyCode(std::int32_t code, double x, Check check) {
  // "None" goes through the jump table with the others: where the codes are mixed, a
  // comparison before the table cost more instructions than it saved.
  double result;
  if (!applyFunction(code, x, result)) return kUndefined;
  if (check.libraryFaulted(x, result)) return kFault;
  return value(result);
}

// x to the whole power n (n != 0): the bits of |n| from the lowest, squaring only while
// bits remain, so that 1e200 to the power 1 squares nothing.
template <class Check>
[[gnu::always_inline]] inline Step wholePower(double x, std::int64_t n, Check check) {
  std::uint64_t bits = static_cast<std::uint64_t>(n < 0 ? -n : n);
  double product = 1.0;
  double square = x;
  for (;;) {
    if ((bits & 1u) != 0) product = product * square;
    bits >>= 1;
    if (bits == 0) break;
    square = square * square;
  }
  // An overflowing square always reaches the product: the highest bit is set.
  if (check.faulted(product)) return kFault;
  if (n > 0) return value(product);
  const double inverse = 1.0 / product;
  if (check.faulted(inverse)) return kFault;
  return value(inverse);
}

// The power step, in its order; never std::pow, whose special cases differ.
template <class Check>
[[gnu::always_inline]] inline Step power(double x, double y, Check check) {
  // The usual exponent first: 1 * x by the squaring below, exactly x, and nothing can
  // fault; a zero base gives +0 as the zero-base test below would.
  if (y == 1.0) return value(x == 0.0 ? 0.0 : x);
  if (y == 0.0) return value(1.0);
  if (x == 0.0 && std::isgreater(y, 0.0)) return value(0.0);
  if (std::islessequal(std::fabs(y), kLargestWholeExponent)) {
    const auto whole = static_cast<std::int64_t>(y);
    if (static_cast<double>(whole) == y) return wholePower(x, whole, check);
  }
  // A negative base needs a whole exponent: ln x is an invalid operation here.
  if (std::isless(x, 0.0)) return kFault;
  const double logarithm = maths::log(x);
  if (check.libraryFaulted(x, logarithm)) return kFault;  // 0 to a negative power
  const double exponent = y * logarithm;
  if (check.faulted(exponent)) return kFault;
  const double result = maths::exp(exponent);
  if (check.libraryFaulted(exponent, result)) return kFault;
  return value(result);
}

// One function applied to one power of a linear term: FNC((p*X+q)**r).
template <class Check>
[[gnu::always_inline]] inline Step poweredTerm(double p, double q, double r, std::int32_t code,
                                               double X, Check check) {
  const double linear = p * X + q;
  if (check.faulted(linear)) return kFault;
  const Step powered = power(linear, r, check);
  if (powered.kind != Step::Kind::kValue) return powered;
  return applyCode(code, powered.value, check);
}

// FNC1, FNC2 and FNC3 where the zone keeps them, each read where its step uses it: codes
// read at the start would be held across the runtime's functions, stored and loaded again.
struct CodesInMemory {
  std::span<const std::int32_t, 3> fnc;
  [[nodiscard]] std::int32_t outer() const { return fnc[0]; }
  [[nodiscard]] std::int32_t numerator() const { return fnc[1]; }
  [[nodiscard]] std::int32_t denominator() const { return fnc[2]; }
};

// The same codes handed over as values, as EquaCouElec takes them.
struct CodeValues {
  std::int32_t fnc1, fnc2, fnc3;
  [[nodiscard]] std::int32_t outer() const { return fnc1; }
  [[nodiscard]] std::int32_t numerator() const { return fnc2; }
  [[nodiscard]] std::int32_t denominator() const { return fnc3; }
};

// The steps in their order; a failure found early hides whatever a later step would find.
// Each coefficient is read from the block where its step uses it, not all at the start:
// a value held in a register across a call of the runtime's functions (sin, exp...) has
// to be saved and restored around it, where a read after the call costs one load.
template <class Codes, class Check>
[[gnu::always_inline]] inline detail::Outcome evaluateSteps(const Codes& codes,
                                                            std::span<const double, 10> v, double X,
                                                            Check check) {
  // The denominator before the numerator.
  const Step denominator = poweredTerm(check.operand(v[3]), check.operand(v[4]),
                                       check.operand(v[5]), codes.denominator(), X, check);
  if (denominator.kind == Step::Kind::kFault) return detail::Outcome::none();
  if (denominator.kind == Step::Kind::kUndefined) return detail::Outcome::of(kMissingValue);

  const Step numerator = poweredTerm(check.operand(v[0]), check.operand(v[1]), check.operand(v[2]),
                                     codes.numerator(), X, check);
  if (numerator.kind == Step::Kind::kFault) return detail::Outcome::none();
  if (numerator.kind == Step::Kind::kUndefined) return detail::Outcome::of(kMissingValue);

  if (denominator.value == 0.0) return detail::Outcome::of(kMissingValue);
  // Dividing by 1 (the usual denominator) is exact and cannot fault: no division.
  const double quotient =
      denominator.value == 1.0 ? numerator.value : numerator.value / denominator.value;
  if (check.faulted(quotient)) return detail::Outcome::none();
  const Step outer = applyCode(codes.outer(), quotient, check);
  if (outer.kind == Step::Kind::kFault) return detail::Outcome::none();
  if (outer.kind == Step::Kind::kUndefined) return detail::Outcome::of(kMissingValue);

  // g and h read again here: the runtime's functions write no memory but errno, so the
  // compiler would keep the g it read for the g = 0 test across them, stored on the stack
  // on every call, whatever the shape. It cannot tell that this is the same block.
  const double* block = v.data();
  asm("" : "+r"(block));
  const double result = check.operand(block[6]) * outer.value + check.operand(block[7]);
  if (check.faulted(result)) return detail::Outcome::none();
  return detail::Outcome::of(result);
}

// Whether a segment has the usual shape, a line or one function of a line (the triangle
// and the sine are): told by the bits in one test, so that no comparison raises a flag (a
// signalling NaN would), and -0 for f simply takes the general way.
[[nodiscard]] inline bool usualShape(std::int32_t r1, std::int32_t r3,
                                     std::span<const double, 10> v) {
  const std::uint64_t other =
      static_cast<std::uint32_t>(r1 | r3) |
      (std::bit_cast<std::uint64_t>(v[2]) ^ std::bit_cast<std::uint64_t>(1.0)) |
      std::bit_cast<std::uint64_t>(v[5]);
  return other == 0;
}

// The usual shape by results: g*FNC2(a*X+b)+h over the denominator (c*X+d)^0 = 1, the same
// arithmetic in the same order as the steps, with fewer checks. Every operand-finite
// result of the steps stands, so one check of the end result does for the checks of
// FNC2's result and of the quotient: g is not 0, so a non-finite value there leaves
// g*value+h non-finite. c*X+d, whose power is 1 whatever it is, and a*X+b are checked
// together before any function: a fault there hides a domain failure, and the runtime's
// functions are called only where the steps would call them.
[[gnu::always_inline]] inline detail::Outcome usualShapeByResults(std::int32_t r2,
                                                                  std::span<const double, 10> v,
                                                                  double X) {
  const double denominatorBase = v[3] * X + v[4];
  // The power 1: x itself, but +0 for a zero base. (Not x + 0: with flush-to-zero, which
  // the host may have set, that flushes a subnormal x too.)
  const double line = v[0] * X + v[1];
  // Both checked by quiet comparisons: arithmetic on an infinity (d - d) would raise the
  // invalid flag, which a value must never come back with.
  if (FiniteOperands::faulted(denominatorBase) || FiniteOperands::faulted(line))
    return detail::Outcome::none();
  const double base = line == 0.0 ? 0.0 : line;
  const auto undefined = [] { return detail::Outcome::of(kMissingValue); };
  // No function (the triangle's line) and the sine, the editor's two shapes, before the
  // jump table; the sine has no domain to test.
  double term = base;
  if (r2 == ZV_FNC_SIN)
    term = maths::sin(base);
  else if (r2 != ZV_FNC_NONE && !applyFunction(r2, base, term))
    return undefined();
  // g and h read again after the runtime's function rather than kept across it: the
  // compiler cannot tell that this is the block it read before, so it loads them.
  const double* block = v.data();
  asm("" : "+r"(block));
  const double result = block[6] * term + block[7];
  if (FiniteOperands::faulted(result)) return detail::Outcome::none();
  return detail::Outcome::of(result);
}

// The status-flag way: every step, every exponent read as it comes like any other operand.
[[gnu::always_inline]] inline detail::Outcome evaluateByStatusFlags(
    std::int32_t r1, std::int32_t r2, std::int32_t r3, std::span<const double, 10> v, double X) {
  const FlaggedOperands check;
  X = check.operand(X);
  if (check.operand(v[6]) == 0.0) return detail::Outcome::of(check.operand(v[7]));
  return evaluateSteps(CodeValues{r1, r2, r3}, v, X, check);
}

}  // namespace

namespace detail {

namespace {
// A fault found by the results: one when every operand was finite, else only the status
// flags tell. Out of line, so that the usual call keeps none of the operands for it.
[[gnu::noinline, gnu::cold]] Outcome afterResultFault(std::int32_t r1, std::int32_t r2,
                                                      std::int32_t r3,
                                                      std::span<const double, 10> v,
                                                      double T) noexcept {
  if (allFinite(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], T)) return Outcome::none();
  return evaluateSegmentByStatusFlags(r1, r2, r3, v, T);
}
#if defined(_WIN32)
// Every step in its order, out of line on Windows: under the Microsoft x64 convention
// xmm6 to xmm15 are the callee's to keep, and these steps hold doubles across the
// runtime's functions, so inlined into the time step (one flattened function) they would
// make every call save and restore all ten, whatever the shape. Here only the calls that
// take the general shape save them. Under System V nothing is saved and inline is cheaper.
// The outcome comes back packed in xmm0 (value low, fault high): the convention returns a
// 16-byte vector in a register, a 16-byte struct through memory, whose address would be
// kept and stored again around every runtime function. The segment and the position come
// first, in registers; the codes after them.
[[gnu::noinline]] __m128d generalShape(std::span<const double, 10> v, double T, std::int32_t r1,
                                       std::int32_t r2, std::int32_t r3) noexcept {
  // The arguments stay in memory, each read where a step uses it: held in the registers
  // they came in, they were stored and loaded again around every runtime function.
  struct Arguments {
    CodeValues codes;
    const double* block;
    double position;
  } arguments{{r1, r2, r3}, v.data(), T};
  asm("" : : "r"(&arguments) : "memory");
  const CodeValues& codes = arguments.codes;
  const std::span<const double, 10> segment(arguments.block, 10);
  Outcome outcome = evaluateSteps(codes, segment, arguments.position, FiniteOperands{});
  if (!outcome.ok()) [[unlikely]]
    outcome = afterResultFault(codes.fnc1, codes.fnc2, codes.fnc3, segment, arguments.position);
  return _mm_set_pd(std::bit_cast<double>(outcome.fault), outcome.value);
}

[[gnu::always_inline]] inline Outcome unpacked(__m128d packed) {
  return {_mm_cvtsd_f64(packed),
          std::bit_cast<std::uint64_t>(_mm_cvtsd_f64(_mm_unpackhi_pd(packed, packed)))};
}
#endif
}  // namespace

namespace {
// The way of checkedArithmetic, written out: its closures would make every call keep its
// arguments in memory for the status-flag way, which the usual call never takes. The usual
// shape is told before any step, so that its fault path keeps only what it needs.
template <class Codes>
[[gnu::always_inline]] inline Outcome segmentOutcome(const Codes& codes,
                                                     std::span<const double, 10> v,
                                                     double T) noexcept {
  if (v[6] == 0.0) return Outcome::of(v[7]);
  if (usualShape(codes.outer(), codes.denominator(), v)) {
    const Outcome byResults = usualShapeByResults(codes.numerator(), v, T);
    if (byResults.ok()) [[likely]]
      return byResults;
    return afterResultFault(ZV_FNC_NONE, codes.numerator(), ZV_FNC_NONE, v, T);
  }
#if defined(_WIN32)
  return unpacked(generalShape(v, T, codes.outer(), codes.numerator(), codes.denominator()));
#else
  const Outcome byResults = evaluateSteps(codes, v, T, FiniteOperands{});
  if (byResults.ok()) [[likely]]
    return byResults;
  return afterResultFault(codes.outer(), codes.numerator(), codes.denominator(), v, T);
#endif
}
}  // namespace

Outcome evaluateSegment(std::int32_t r1, std::int32_t r2, std::int32_t r3,
                        std::span<const double, 10> v, double T) noexcept {
  return segmentOutcome(CodeValues{r1, r2, r3}, v, T);
}

Outcome evaluateSegment(std::span<const std::int32_t, 3> fnc, std::span<const double, 10> v,
                        double T) noexcept {
  return segmentOutcome(CodesInMemory{fnc}, v, T);
}

[[gnu::noinline, gnu::cold]] Outcome evaluateSegmentByStatusFlags(std::int32_t r1, std::int32_t r2,
                                                                  std::int32_t r3,
                                                                  std::span<const double, 10> v,
                                                                  double T) noexcept {
  const FaultFlagSection section;
  return evaluateByStatusFlags(r1, r2, r3, v, T);
}

}  // namespace detail

}  // namespace zorvanel::waveform
