// A time-domain source as a list of straight lines: what a SPICE PWL source or a
// two-column table needs. The values always come from the loaded module (CalCompo at each
// chosen time); the zone only tells where the corners are, so the list follows the current
// the host would get, switch, sense, cycle and time scale included.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zorvanel/zorvanel.h"

namespace zorvanel::hosttool {

// The two points of a jump are this far apart (seconds).
inline constexpr double kJumpWidth = 1e-12;

struct WavePoint {
  double t;      // seconds
  double value;  // amperes
};

// The source current at a time, as CalCompo gives it; NaN when the library computed none
// (an arithmetic fault).
using CurrentAt = std::function<double(double)>;

struct PassShape {
  double period = 0;            // one pass: 10 divisions of the time scale, seconds
  bool endless = false;         // Dfnc[134] = 1
  bool pointCurve = false;      // Dfnc[138] not 0: straight lines between the columns
  std::vector<double> corners;  // inside (0, period): segment ends or point-curve columns
};

// Where the waveform may bend or jump within one pass, from the zone's layout alone.
[[nodiscard]] PassShape passShape(const TZonePar& zone);

// Where a simulator should land within one pass (seconds, ascending, in (0, period], and
// a jump after it for a source played once):
// every segment end, every point-curve column where the slope changes and the end of the
// pass; around a corner where the value jumps by more than `tolerance`, also
// `jumpWidth` before and after it, so that the time points on either side carry their
// own side's value whichever side the corner's own value falls on.
[[nodiscard]] std::vector<double> breakpointTimes(const PassShape& shape, const CurrentAt& current,
                                                  double jumpWidth, double tolerance);

// One pass, from 0 to the period: the corners kept, a jump as two points kJumpWidth apart,
// and every curved piece split until no probe lies further than `tolerance` from its line.
// The last point is at the period itself, with the value the source has there (the start
// of the next pass, or the value at X = 0 for a source played once). Throws a ToolError
// when the library computes no value somewhere, or when the tolerance asks for more than
// `maxPoints` points.
[[nodiscard]] std::vector<WavePoint> passPoints(const PassShape& shape, const CurrentAt& current,
                                                double tolerance, std::size_t maxPoints);

// The points of `passes` passes, written out in full: each pass shifted by its start; a
// source played once gives 0 a jump after its single pass, whatever `passes` is.
[[nodiscard]] std::vector<WavePoint> repeatedPoints(const std::vector<WavePoint>& pass,
                                                    const PassShape& shape, int passes);

// The value of the straight lines at t (the last value held after the last point); with
// `period` above 0 the list repeats with that period (SPICE's r=0).
[[nodiscard]] double lineValue(const std::vector<WavePoint>& points, double t, double period);

struct CheckResult {
  double maxError = 0;  // amperes
  double at = 0;        // the time of the largest error
  std::int64_t samples = 0;
};

// The lines against CalCompo on a uniform grid of `samples` times over [0, span].
[[nodiscard]] CheckResult checkAgainst(const std::vector<WavePoint>& points, double period,
                                       const CurrentAt& current, double span, std::int64_t samples);

// A zone whose every pass is one sine: the SPICE SIN(offset amplitude frequency 0 0
// phase) of the current, the generator sense included.
struct SineForm {
  double offset = 0, amplitude = 0, frequency = 0, phaseDegrees = 0;
};

// The zone's sine when it is on, in endless cycle, and every segment the walk reaches is
// g·Sin((a·X + b)^1) + h of the same a, g and h, with a whole number of periods a pass;
// the caller checks the form against CalCompo before it trusts it.
[[nodiscard]] std::optional<SineForm> sineForm(const TZonePar& zone);

// SIN's value at t, as ngspice computes it.
[[nodiscard]] double sineValue(const SineForm& sine, double t);

// Whether the current is straight between the corners of passShape: a point curve, or
// segments that are each a level or a line (no function, powers 0 or 1).
[[nodiscard]] bool linearPieces(const TZonePar& zone);

// `I<name> <plus> <minus> SIN(vo va freq 0 0 phase)`.
[[nodiscard]] std::string sinSourceLine(std::string_view name, std::string_view plus,
                                        std::string_view minus, const SineForm& sine);

// A SPICE identifier we write into a netlist: letters, digits and underscores only.
[[nodiscard]] bool isSafeSpiceName(std::string_view name);

// A number in SPICE text: shortest exact form, a decimal point whatever the locale.
[[nodiscard]] std::string spiceNumber(double value);

// `I<name> <plus> <minus> PWL(t v ...) [r=0]`, continued over lines starting with "+".
[[nodiscard]] std::string pwlSourceLine(std::string_view name, std::string_view plus,
                                        std::string_view minus,
                                        const std::vector<WavePoint>& points, bool repeat);

}  // namespace zorvanel::hosttool
