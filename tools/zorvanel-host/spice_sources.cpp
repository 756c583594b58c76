/*
 * Turns a SPICE source statement (PULSE, SIN, EXP or PWL) into a zone of at most 30 formula
 * segments, or into a point curve for an EXP with two different time constants. parseSpiceSource()
 * has to come first: it finds the form, reads and checks its numbers and fills in defaults, and
 * the later functions index the lists relying on that. zoneOfSpiceSource() then tries time scales,
 * each try giving a Plan with either segments or a reason for refusal, and stores the one chosen.
 * spiceSourceValue() evaluates the statement directly, for the amplitude scale and the point
 * curve. A statement that does not fit ends in a ToolError.
 */
#include "spice_sources.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <functional>
#include <numbers>

#include "interop_common.hpp"
#include "table_import.hpp"
#include "tool_error.hpp"
#include "waveform/evaluator.hpp"
#include "waveform/scales.hpp"

namespace zorvanel::hosttool {

namespace {

constexpr double kPi = std::numbers::pi;
// A segment takes ten numbers of Dpt and three codes of Dfnc, see SegmentList::store().
constexpr int kMaxSegments = 30;
// Scales run from 0, the slowest with a pass of 2 s, up to this one.
constexpr int kFastestScale = 17;
// A pass is a whole number of periods when the quotient is this close to one.
constexpr double kWhole = 1e-9;

[[noreturn]] void refuse(const std::string& why) {
  throw ToolError(kExitUsage, "--spice: " + why);
}

// Changes no lengths, so a position found in the result is also valid in the original text;
// parseSpiceSource() depends on that.
std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  // A plus sign is skipped only where a word begins, which covers both "+5" and the plus of a
  // SPICE continuation line. The second search does not stop at one, so "1e+3" stays a single
  // word.
  while ((at = text.find_first_not_of(" \t\r\n,+", at)) != std::string_view::npos) {
    std::size_t stop = text.find_first_of(" \t\r\n,", at);
    if (stop == std::string_view::npos) stop = text.size();
    out.emplace_back(text.substr(at, stop - at));
    at = stop;
  }
  return out;
}

double numberOf(const std::string& word, const std::string& form) {
  const std::optional<double> value = parseSpiceNumber(word);
  if (!value) refuse("\"" + word + "\" in " + form + "(...) is not a number");
  return *value;
}

// "r=0" or "td=1m": the value, when `word` is that key.
std::optional<double> keyed(const std::string& word, std::string_view key,
                            const std::string& form) {
  const std::string folded = upper(word);
  if (!folded.starts_with(upper(key) + "=")) return std::nullopt;
  // The number is cut from the word as written, after the key and its "=". A word with another key
  // gives nothing, but a matching key with a bad number ("td=x") is refused here.
  return numberOf(word.substr(key.size() + 1), form);
}

double argument(const SpiceSource& s, std::size_t i, double fallback) {
  return i < s.args.size() ? s.args[i] : fallback;
}

// ---- the forms' values, as ngspice computes them ----------------------------------------

double pulseValue(const SpiceSource& s, double t) {
  // An omitted width is infinite: the pulse then rises once and stays at v2, because no time
  // reaches tr + pw + tf.
  const double v1 = s.args[0], v2 = s.args[1], td = argument(s, 2, 0), tr = argument(s, 3, 0),
               tf = argument(s, 4, 0), pw = argument(s, 5, HUGE_VAL), per = argument(s, 6, 0);
  const double np = argument(s, 7, 0);  // the number of pulses, 0 for no end
  double time = t - td;
  if (np > 0 && per > 0 && time > np * per) return v1;
  // Folds the time into one period: with per = 1 ms, 2.3 ms becomes 0.3 ms. The test for the last
  // pulse above has to come first, as it needs the unfolded time.
  if (per > 0 && time > per) time -= per * std::floor(time / per);
  // The order of these tests keeps ramps of zero length away from the divisions below. With tr = 0
  // a time above 0 is already caught by the v2 test, and with tf = 0 a time past the top is
  // already caught here.
  if (time <= 0 || time >= tr + pw + tf) return v1;
  if (time >= tr && time <= tr + pw) return v2;
  if (time < tr) return v1 + (v2 - v1) * time / tr;
  return v2 + (v1 - v2) * (time - (tr + pw)) / tf;
}

double sinValue(const SpiceSource& s, double t) {
  const double vo = s.args[0], va = s.args[1], freq = s.args[2], td = argument(s, 3, 0),
               theta = argument(s, 4, 0), phase = argument(s, 5, 0) * kPi / 180;
  const double time = t - td;
  // Up to the delay the source rests at the value its phase gives, not at vo, so the sine starts
  // without a jump.
  if (time <= 0) return vo + va * std::sin(phase);
  return vo + va * std::sin(2 * kPi * freq * time + phase) * std::exp(-time * theta);
}

double expValue(const SpiceSource& s, double t) {
  const double v1 = s.args[0], v2 = s.args[1], td1 = s.args[2], tau1 = s.args[3], td2 = s.args[4],
               tau2 = s.args[5];
  if (t <= td1) return v1;
  double value = v1 + (v2 - v1) * (1 - std::exp(-(t - td1) / tau1));
  // The second exponential is added to the first, which goes on running. Long after both, the sum
  // is v2 + (v1 - v2), that is v1 again.
  if (t > td2) value += (v1 - v2) * (1 - std::exp(-(t - td2) / tau2));
  return value;
}

double pwlValue(const SpiceSource& s, double t) {
  const std::vector<WavePoint>& p = s.pwl;
  double time = t - s.delay;
  if (s.repeat && time > p.back().t) {
    // Past the last point the time falls back into the part from r= to the end. With r=0 and a
    // last point at 4 ms, 9 ms reads as 1 ms.
    const double period = p.back().t - *s.repeat;
    time = *s.repeat + std::fmod(time - *s.repeat, period);
  }
  if (time <= p.front().t) return p.front().value;
  if (time >= p.back().t) return p.back().value;
  // The two returns above ensure that there is a point on both sides. The search takes the first
  // point strictly later than the time, so where two points share a time (a jump) the later one
  // counts, and the divisor below is above 0.
  const auto after = std::upper_bound(p.begin(), p.end(), time,
                                      [](double x, const WavePoint& q) { return x < q.t; });
  const WavePoint& a = *(after - 1);
  return a.value + (after->value - a.value) * ((time - a.t) / (after->t - a.t));
}

// ---- segments ---------------------------------------------------------------------------

// Segments in divisions of one time scale, pieces given in seconds.
class SegmentList {
 public:
  SegmentList(double dt, double pass) : dt_(dt), pass_(pass) {}

  // With the factor g at 0, the formula leaves only its last number, h, which is the level.
  void level(double from, double to, double value) {
    add(from, to, {0, 0, 0, 0, 0, 0, 0, value}, {0, 0, 0});
  }
  // The straight line from (from, y0) to (to, y1): a·X + b, to the power 1.
  void line(double from, double y0, double to, double y1) {
    // A vertical step has no length and yields no segment; the jump shows because the next piece
    // starts at the new value. The test also keeps the slope from dividing by zero.
    if (!(to > from)) return;
    const double x0 = from / dt_, x1 = to / dt_;
    // The slope is per division, since X counts divisions. From 0 A at 1 ms to 4 A at 3 ms with 1
    // ms a division, it is 2 and the constant -2, which gives 4 at X = 3. Both are settled before
    // add() clips the ends, so a clipped line keeps its course.
    const double slope = (y1 - y0) / (x1 - x0);
    add(from, to, {slope, y0 - slope * x0, 1, 0, 0, 0, 1, 0}, {0, 0, 0});
  }
  // g·FNC2((a·X + b)^1) / FNC3((c·X + d)^f) + h, with a·X + b written for seconds: the
  // argument is `rate`·t + `offset` (t in seconds), and the denominator's likewise.
  void formula(double from, double to, double g, int fnc2, double rate, double offset, int fnc3,
               double rate3, double offset3, double h) {
    // Without a denominator c, d and f are all 0, so the divisor is 0 to the power 0, which counts
    // as 1. An exponent of 1 would make it 0.
    const double f = fnc3 == 0 && rate3 == 0 && offset3 == 0 ? 0 : 1;
    add(from, to, {rate * dt_, offset, 1, rate3 * dt_, offset3, f, g, h}, {0, fnc2, fnc3});
  }

  [[nodiscard]] int count() const { return static_cast<int>(blocks_.size()); }

  // Checks no bound itself: a plan has to refuse more than kMaxSegments before its list gets here.
  // Segments are written in the order they were added, so the plans add them in order of time.
  void store(TZonePar& zone) const {
    for (std::size_t k = 0; k < blocks_.size(); ++k) {
      std::copy(blocks_[k].begin(), blocks_[k].end(), zone.Dpt + 10 * k);
      std::copy(codes_[k].begin(), codes_[k].end(), zone.Dfnc + 3 * k);
    }
    zone.Ipt = 10 * count();
    zone.Ifnc = 3 * count();
  }

 private:
  void add(double from, double to, std::array<double, 8> values, std::array<int, 3> codes) {
    // Pieces are clipped to the pass, and those wholly outside it vanish. The plans make use of
    // this: they may let a piece start before 0 or run past the end.
    from = std::max(from, 0.0);
    to = std::min(to, pass_);
    if (!(to > from)) return;
    std::array<double, 10> block{};
    std::copy(values.begin(), values.end(), block.begin());
    block[8] = from / dt_;
    // A piece that reaches the end of the pass gets exactly 10 divisions, so that rounding in the
    // division leaves no gap at the edge.
    block[9] = to >= pass_ ? 10 : to / dt_;
    blocks_.push_back(block);
    codes_.push_back(codes);
  }

  double dt_, pass_;
  std::vector<std::array<double, 10>> blocks_;
  std::vector<std::array<int, 3>> codes_;
};

// The ten divisions of the time scale, in seconds.
double passOf(int scale) {
  return 10 * waveform::timeScaleSeconds(scale);
}

// How many periods a pass holds, when it holds a whole number of them.
std::optional<int> periodsIn(double pass, double period) {
  // The tolerance is relative, so that rounding in the quotient does not matter. A pass of 20 ms
  // holds 4 periods of 5 ms, while 3 ms gives 6.67 and is refused. A period longer than the pass
  // gives nothing unless it is within the tolerance, and the upper bound keeps the conversion to
  // int in range.
  const double k = pass / period;
  const double whole = std::round(k);
  if (whole < 1 || whole > 1e9 || std::fabs(k - whole) > kWhole * whole) return std::nullopt;
  return static_cast<int>(whole);
}

// A plan for one time scale: the segments, or the reason it does not fit.
struct Plan {
  // Empty when the plan fits. When it is set, the other fields are not to be used.
  std::string refusal;
  // A placeholder until the planner puts in a list with the scale's own division and pass.
  SegmentList segments{1, 1};
  // In seconds; 0 means played once, and zoneOfSpiceSource() sets the zone's cycle flag by it.
  double period = 0;
  // Set when no segments describe the form: the zone is then filled from sampled values and the
  // list is ignored.
  bool pointCurve = false;
  std::string note;
};
using Planner = std::function<Plan(int scale)>;

Plan refused(std::string why) {
  Plan plan;
  plan.refusal = std::move(why);
  return plan;
}

std::string seconds(double t) {
  return number(t) + " s";
}

// The given scale, or the fastest that fits; refused with the reason of the slowest.
std::pair<int, Plan> chooseScale(const Planner& planner, std::optional<int> given) {
  // A scale the user gave is the only one tried; its refusal is final.
  if (given) {
    Plan plan = planner(*given);
    if (!plan.refusal.empty()) refuse(plan.refusal + " at --time-scale " + std::to_string(*given));
    return {*given, std::move(plan)};
  }
  // The reason told: too many segments where a pass holds the form at all, else the
  // slowest scale's.
  std::string reason;
  for (int scale = kFastestScale; scale >= 0; --scale) {
    Plan plan = planner(scale);
    if (plan.refusal.empty()) return {scale, std::move(plan)};
    // Recognised by the word "segments" in the text, so the wording of tooManySegments() matters
    // here and other refusals must not use it. The first such reason is kept: it comes from the
    // fastest scale that could hold the form, where the count is lowest.
    if (reason.empty() && plan.refusal.find("segments") != std::string::npos) reason = plan.refusal;
    if (scale == 0 && reason.empty()) reason = plan.refusal;
  }
  refuse(reason);
}

std::string tooManySegments(long long count, double pass) {
  return std::to_string(count) + " segments in a pass of " + seconds(pass) +
         ", more than a zone's 30";
}

// ---- the forms' plans -------------------------------------------------------------------

Plan pulsePlan(const SpiceSource& s, int scale) {
  // Three cases follow: a counted burst, an endless train and a single pulse. As in pulseValue(),
  // a count matters only together with a period.
  const double v1 = s.args[0], v2 = s.args[1], td = argument(s, 2, 0), tr = argument(s, 3, 0),
               tf = argument(s, 4, 0), per = argument(s, 6, 0);
  const double pass = passOf(scale);
  const double pw = argument(s, 5, pass);
  const double pulse = tr + pw + tf;
  Plan plan;
  plan.segments = SegmentList(waveform::timeScaleSeconds(scale), pass);
  const double np = argument(s, 7, 0);
  int periods = 1;
  if (per > 0 && np > 0) {
    // A count of pulses: played once, all of them in the pass.
    if (np != std::floor(np) || np > kMaxSegments)
      return refused("a count of " + number(np) + " pulses is not a whole number up to 30");
    // The burst ends with its last pulse, not its last period: three pulses of 1 ms every 2 ms
    // after a delay of 1 ms end at 1 + 4 + 1 = 6 ms.
    if (td + (np - 1) * per + pulse > pass)
      return refused("the pulses end at " + seconds(td + (np - 1) * per + pulse) +
                     ", beyond the slowest scale's pass of 2 s");
    // The plan's period stays 0 here, so the zone plays the burst once instead of repeating it.
    periods = static_cast<int>(np);
  } else if (per > 0) {
    if (per > passOf(0))
      return refused("a period of " + seconds(per) + " is beyond the slowest scale's pass of 2 s");
    const std::optional<int> k = periodsIn(pass, per);
    if (!k) return refused("no time scale's pass is a whole number of periods of " + seconds(per));
    if (td + pulse > per)
      return refused(
          "a delay of " + seconds(td) +
          " pushes the pulse past its period: the first pass would differ from the next");
    periods = *k;
    plan.period = per;
  } else if (td + pulse > pass) {
    return refused("the pulse ends at " + seconds(td + pulse) +
                   ", beyond the slowest scale's pass of 2 s");
  }
  // Counted before any is built: a pass of many periods would take millions.
  if (const int most = 4 * periods + 1; most > kMaxSegments) {
    // The bound above assumes four pieces for each period; this count leaves out ramps and tops of
    // zero length. Ten periods without ramps exceed the bound with 41, but need only 10 * 2 = 20
    // pieces and pass.
    const long long pieces =
        (td > 0) + static_cast<long long>(periods) * ((tr > 0) + (pw > 0) + (tf > 0) + 1);
    if (pieces > kMaxSegments) return refused(tooManySegments(pieces, pass));
  }
  SegmentList& list = plan.segments;
  list.level(0, td, v1);
  for (int j = 0; j < periods; ++j) {
    const double start = td + j * (per > 0 ? per : 0);
    list.line(start, v1, start + tr, v2);
    list.level(start + tr, start + tr + pw, v2);
    list.line(start + tr + pw, v2, start + pulse, v1);
    // The rest after a pulse lasts until the next one starts, but after the last pulse of a burst,
    // or a single pulse, until the pass ends. In an endless train with a delay, the last rest runs
    // past the pass and is clipped: with a period of 5 ms, a delay of 1 ms and a pass of 10 ms it
    // would end at 11 ms. The level before the first pulse covers that remainder in the next pass.
    const bool last = j + 1 == periods;
    list.level(start + pulse, per > 0 && !(np > 0 && last) ? start + per : pass, v1);
  }
  if (list.count() > kMaxSegments) return refused(tooManySegments(list.count(), pass));
  if (plan.period == 0 && v1 != 0)
    plan.note =
        "played once: after the pass the zone gives 0 A, the statement " + number(v1) + " A";
  return plan;
}

Plan sinPlan(const SpiceSource& s, int scale) {
  const double vo = s.args[0], va = s.args[1], freq = s.args[2], td = argument(s, 3, 0),
               theta = argument(s, 4, 0), phase = argument(s, 5, 0) * kPi / 180;
  const double pass = passOf(scale);
  Plan plan;
  plan.segments = SegmentList(waveform::timeScaleSeconds(scale), pass);
  if (!(freq > 0)) return refused("SIN needs a frequency above 0");
  const double w = 2 * kPi * freq;
  // Only a sine with neither delay nor damping repeats exactly, so only it becomes a cyclic zone,
  // with one segment for the whole pass.
  if (td == 0 && theta == 0) {
    if (1 / freq > passOf(0))
      return refused("a period of " + seconds(1 / freq) +
                     " is beyond the slowest scale's pass of 2 s");
    if (!periodsIn(pass, 1 / freq))
      return refused("no time scale's pass is a whole number of periods of " + seconds(1 / freq));
    plan.period = 1 / freq;
    plan.segments.formula(0, pass, va, ZV_FNC_SIN, w, phase, 0, 0, 0, vo);
    return plan;
  }
  // Delayed or damped: played once, over a pass that holds the delay and three periods
  // and in which a damped sine falls to a millionth.
  double needed = td + 3 / freq;
  // At 1 kHz with a delay of 1 ms, three periods need 4 ms. A damping of 1000 per second raises
  // that to 1 + 13.8 = 14.8 ms, as ln(1e6) is about 13.8.
  if (theta > 0) needed = std::max(needed, td + std::log(1e6) / theta);
  // The slowest scale is accepted even when it is too short, since there is no longer pass to turn
  // to; the note then tells how much is cut off.
  if (needed > pass && scale > 0)
    return refused("the sine needs " + seconds(needed) + " of a pass");
  plan.segments.level(0, td, vo + va * std::sin(phase));
  // The offsets move the start to td: the sine's argument becomes w * (t - td) + phase. The
  // formula has one function above the line and one below, so the damping goes below as a growing
  // exponential, e^(theta * (t - td)).
  plan.segments.formula(td, pass, va, ZV_FNC_SIN, w, phase - w * td, theta != 0 ? ZV_FNC_EXP : 0,
                        theta, -theta * td, vo);
  // An upper bound from the envelope at the end of the pass, not the value there.
  const double left = std::fabs(vo) + std::fabs(va) * std::exp(-theta * (pass - td));
  if (left > 0)
    plan.note = "played once: after the pass of " + seconds(pass) +
                " the zone gives 0 A where the statement goes on (up to " + number(left) + " A)";
  return plan;
}

Plan expPlan(const SpiceSource& s, int scale) {
  const double v1 = s.args[0], v2 = s.args[1], td1 = s.args[2], tau1 = s.args[3], td2 = s.args[4],
               tau2 = s.args[5];
  const double pass = passOf(scale);
  Plan plan;
  plan.segments = SegmentList(waveform::timeScaleSeconds(scale), pass);
  if (!(tau1 > 0 && tau2 > 0) || td2 < td1)
    return refused("EXP needs tau1, tau2 above 0 and td2 >= td1");
  const double peak = std::max(std::fabs(v1), std::fabs(v2));
  // The pass ends once the tail is within a millionth of the peak of its end value v1.
  const double tail = std::fabs(expValue(s, pass) - v1);
  // The test against td2 is needed beside the tail: up to td1 the value is still v1, so a pass
  // that ends before anything happens would show a tail of 0. As with the sine, the slowest scale
  // is taken even if the tail is not over.
  if ((pass < td2 || tail > 1e-6 * peak) && scale > 0)
    return refused("the tail is still " + number(tail) + " A from its end at " + seconds(pass));
  if (tail > 1e-6 * peak)
    plan.note = "the tail is cut at the end of the pass of " + seconds(pass) + ", " + number(tail) +
                " A from its end";
  if (v1 != 0)
    plan.note += std::string(plan.note.empty() ? "" : "; ") +
                 "played once: after the pass the zone gives 0 A, the statement " + number(v1) +
                 " A";
  // With equal time constants the two exponentials merge into one after td2, so segments can
  // describe the form exactly.
  if (std::fabs(tau1 - tau2) > 1e-12 * tau1) {
    plan.pointCurve = true;  // two exponentials at once: no single formula
    return plan;
  }
  SegmentList& list = plan.segments;
  list.level(0, td1, v1);
  // v2 - (v2 - v1) e^(-(t - td1)/tau), then v1 + G e^(-(t - td2)/tau).
  list.formula(td1, td2, v1 - v2, ZV_FNC_EXP, -1 / tau1, td1 / tau1, 0, 0, 0, v2);
  // How far the first exponential has moved from v1 at td2; from there the sum decays to v1 with
  // the same time constant. With td2 - td1 equal to tau and a swing of 1 A this is 0.632 A.
  const double g = (v2 - v1) * (1 - std::exp(-(td2 - td1) / tau1));
  list.formula(td2, pass, g, ZV_FNC_EXP, -1 / tau1, td2 / tau1, 0, 0, 0, v1);
  return plan;
}

Plan pwlPlan(const SpiceSource& s, int scale) {
  const double pass = passOf(scale);
  Plan plan;
  plan.segments = SegmentList(waveform::timeScaleSeconds(scale), pass);
  const std::vector<WavePoint>& p = s.pwl;
  SegmentList& list = plan.segments;
  if (s.repeat) {
    // A cyclic zone replays the whole pass from its start, so the list has to repeat from 0 as
    // well.
    if (*s.repeat != 0 || p.front().t != 0)
      return refused(
          "r= other than 0, or a list not starting at 0, replays a part the first pass does not");
    const double period = p.back().t;
    if (period > passOf(0))
      return refused("a period of " + seconds(period) +
                     " is beyond the slowest scale's pass of 2 s");
    const std::optional<int> k = periodsIn(pass, period);
    if (!k)
      return refused("no time scale's pass is a whole number of periods of " + seconds(period));
    plan.period = period;
    // A rough limit that stops a huge count before anything is built. It allows twice the maximum
    // because steps between points at the same time yield no segment: in a square wave half of the
    // pieces vanish. The exact count is checked at the end.
    if (static_cast<double>(*k) * static_cast<double>(p.size() - 1) > 2 * kMaxSegments)
      return refused(tooManySegments(*k * static_cast<long long>(p.size() - 1), pass) +
                     " (import the list as a table for a point curve)");
    // The delay folds into the pass: the list shifted by td=, a period before it included.
    const double shift = std::fmod(s.delay, period);
    // Starts one period early to fill the gap the shift leaves at 0. With a period of 4 ms, a
    // shift of 1 ms and a pass of 8 ms, that round covers -3 to 1 ms, of which add() keeps 0 to 1
    // ms; the last covers 5 to 9 ms and is cut at 8 ms.
    for (int j = -1; j < *k; ++j)
      for (std::size_t i = 0; i + 1 < p.size(); ++i)
        list.line(shift + j * period + p[i].t, p[i].value, shift + j * period + p[i + 1].t,
                  p[i + 1].value);
  } else {
    const double end = s.delay + p.back().t;
    if (end > pass && scale > 0) return refused("the list ends at " + seconds(end));
    // The first value holds from 0 to the first point, and the last one from the final point to
    // the end of the pass, as in pwlValue().
    list.level(0, s.delay + p.front().t, p.front().value);
    for (std::size_t i = 0; i + 1 < p.size(); ++i)
      list.line(s.delay + p[i].t, p[i].value, s.delay + p[i + 1].t, p[i + 1].value);
    list.level(end, pass, p.back().value);
    if (p.back().value != 0)
      plan.note = "played once: after the pass the zone gives 0 A, the statement " +
                  number(p.back().value) + " A";
  }
  if (list.count() > kMaxSegments)
    return refused(tooManySegments(list.count(), pass) +
                   " (import the list as a table for a point curve)");
  return plan;
}

// ngspice's defaults that come from the .tran step.
void applyStepDefaults(SpiceSource& s, std::optional<double> step) {
  // A value of 0 counts as not given. With a step it becomes base + step; without one it stays 0
  // and its name goes into `defaulted`. The list is lengthened either way, so expValue() may index
  // all six numbers.
  const auto fill = [&](std::size_t i, const char* name, double base) {
    if (s.args.size() <= i) s.args.resize(i + 1, 0);
    if (s.args[i] != 0) return;
    if (step)
      s.args[i] = base + *step;
    else
      s.defaulted += std::string(s.defaulted.empty() ? "" : ", ") + name;
  };
  if (s.form == "PULSE") {
    if (s.args.size() < 7 && s.args.size() > 5) s.args.resize(7, 0);
    // Stops at tf on purpose: an omitted width stays absent from the list, and argument() supplies
    // the fallback for it.
    fill(3, "tr", 0);
    fill(4, "tf", 0);
  }
  if (s.form == "EXP") {
    // td1 has to be filled before td2, which builds on it. EXP(0 1) with a step of 1 us gets td1 =
    // 1 us, tau1 = 1 us, td2 = 2 us and tau2 = 1 us.
    fill(2, "td1", 0);
    fill(3, "tau1", 0);
    fill(4, "td2", s.args[2]);
    fill(5, "tau2", 0);
  }
}

// Has to run before applyStepDefaults(), which lengthens the list and would hide missing numbers.
// The value functions read the first numbers without a check of their own, relying on these
// minimums.
void checkCounts(const SpiceSource& s) {
  const auto count = [&](std::size_t low, std::size_t high) {
    if (s.args.size() < low || s.args.size() > high)
      refuse(s.form + "(...) takes " + std::to_string(low) + " to " + std::to_string(high) +
             " numbers, not " + std::to_string(s.args.size()));
  };
  if (s.form == "PULSE") count(2, 8);
  if (s.form == "SIN") count(3, 6);
  if (s.form == "EXP") count(2, 6);
  if (s.form == "PWL") {
    if (s.pwl.size() < 2) refuse("PWL(...) needs two points at least");
    // Equal times are allowed: they make a jump. Times that go back are not, because pwlValue()
    // searches the list as sorted.
    for (std::size_t i = 1; i < s.pwl.size(); ++i)
      if (s.pwl[i].t < s.pwl[i - 1].t) refuse("PWL(...) times go back at " + number(s.pwl[i].t));
    if (s.pwl.front().t < 0) refuse("PWL(...) starts before 0");
  }
}

}  // namespace

SpiceSource parseSpiceSource(std::string_view statement, std::optional<double> tranStep) {
  const std::string folded = upper(statement);
  SpiceSource source;
  std::size_t at = std::string::npos;
  for (const char* form : {"PULSE", "SIN", "EXP", "PWL"}) {
    // Takes the earliest place where a form stands as a word of its own, after a blank, a tab, "="
    // or the start, and before "(" or a blank. In "Isin 1 0 PULSE(0 1)" the "sin" of the name is
    // passed over.
    for (std::size_t found = folded.find(form); found != std::string::npos;
         found = folded.find(form, found + 1)) {
      const std::size_t after = found + std::string_view(form).size();
      const bool starts =
          found == 0 || std::string_view(" \t=").find(folded[found - 1]) != std::string_view::npos;
      const bool ends = after < folded.size() && (folded[after] == '(' || folded[after] == ' ');
      if (starts && ends && found < at) {
        at = found;
        source.form = form;
      }
    }
  }
  if (at == std::string::npos)
    refuse("no PULSE, SIN, EXP or PWL form in \"" + std::string(statement) + "\"");
  std::string_view rest = statement.substr(at + source.form.size());
  // Without parentheses everything after the form's name is read as its numbers.
  std::string inside(rest), outside;
  if (const std::size_t open = rest.find('('); open != std::string_view::npos) {
    const std::size_t close = rest.find(')', open);
    if (close == std::string_view::npos) refuse(source.form + "( has no closing parenthesis");
    inside = rest.substr(open + 1, close - open - 1);
    // What follows the parenthesis is read as well, since r= and td= may stand there, as in "PWL(0
    // 0 1m 1) r=0".
    outside = rest.substr(close + 1);
  }
  std::vector<double> numbers;
  for (const std::string& word : words(inside + " " + outside)) {
    if (source.form == "PWL") {
      if (const auto r = keyed(word, "r", source.form)) {
        source.repeat = *r;
        continue;
      }
      if (const auto td = keyed(word, "td", source.form)) {
        source.delay = *td;
        continue;
      }
    }
    if (word.find('=') != std::string::npos)
      refuse("\"" + word + "\" is not part of " + source.form + "(...)");
    numbers.push_back(numberOf(word, source.form));
  }
  if (source.form == "PWL") {
    if (numbers.size() % 2 != 0) refuse("PWL(...) has a time without its value");
    for (std::size_t i = 0; i + 1 < numbers.size(); i += 2)
      source.pwl.push_back({numbers[i], numbers[i + 1]});
  } else {
    source.args = std::move(numbers);
  }
  checkCounts(source);
  applyStepDefaults(source, tranStep);
  return source;
}

// Any form other than the first three is taken as PWL; parseSpiceSource() lets no fifth one
// through.
double spiceSourceValue(const SpiceSource& source, double t) {
  if (source.form == "PULSE") return pulseValue(source, t);
  if (source.form == "SIN") return sinValue(source, t);
  if (source.form == "EXP") return expValue(source, t);
  return pwlValue(source, t);
}

SpiceZone zoneOfSpiceSource(const SpiceSource& source, std::optional<int> timeScale,
                            std::optional<int> amplitudeScale) {
  const Planner planner = [&](int scale) {
    if (source.form == "PULSE") return pulsePlan(source, scale);
    if (source.form == "SIN") return sinPlan(source, scale);
    if (source.form == "EXP") return expPlan(source, scale);
    return pwlPlan(source, scale);
  };
  auto [scale, plan] = chooseScale(planner, timeScale);
  SpiceZone result;
  result.pass = passOf(scale);
  result.period = plan.period;
  result.note = plan.note;
  const double dt = waveform::timeScaleSeconds(scale);
  // The peak is found by sampling the statement over the pass, so it works the same for all forms.
  // The samples include the columns of a point curve, which are every hundredth one.
  double peak = 0;
  for (int i = 0; i <= 30'000; ++i)
    peak = std::max(peak, std::fabs(spiceSourceValue(source, result.pass * i / 30'000)));
  const int finest = static_cast<int>(waveform::kAmplitudeScales.size()) - 1;
  int amplitude = amplitudeScale.value_or(0);
  // Goes from the finest scale towards 0, the largest, and takes the first whose five divisions
  // either side hold the peak. If none does, 0 stays and the check below refuses; a scale the user
  // gave goes through the same check.
  if (!amplitudeScale)
    for (int i = finest; i >= 0; --i)
      if (5 * waveform::kAmplitudeScales[static_cast<std::size_t>(i)].amperesPerDivision >= peak) {
        amplitude = i;
        break;
      }
  const double limit =
      5 * waveform::kAmplitudeScales[static_cast<std::size_t>(amplitude)].amperesPerDivision;
  if (peak > limit)
    refuse("a peak of " + number(peak) + " A is beyond the screen, " + number(limit) +
           " A either side" + (amplitudeScale ? "" : " at the largest amplitude scale"));

  TZonePar& zone = result.zone;
  zone.Dfnc[ZV_DFNC_POWER] = 1;
  zone.Dfnc[ZV_DFNC_SENSE] = 1;  // receiver: the current is the statement's, sign and all
  // A form without a period is played once.
  zone.Dfnc[ZV_DFNC_CYCLE] = plan.period > 0 ? 1 : 0;
  zone.Dfnc[ZV_DFNC_AMPLITUDE] = amplitude;
  zone.Dfnc[ZV_DFNC_TIME_SCALE] = scale;
  zone.ResInt = 1e15;  // what the editor stores for an ideal source
  // The point curve fills Dpt with 300 column values in place of segments, so this branch returns
  // before store() would overwrite them.
  if (plan.pointCurve) {
    result.exact = false;
    zone.Ipt = 300;
    zone.Dfnc[ZV_DFNC_KIND] = 1;
    // Column i at i·Dt/30 as the module places it; column 0 is where the pass ends up.
    for (int i = 1; i < 300; ++i) zone.Dpt[i] = spiceSourceValue(source, i * dt / 30);
    zone.Dpt[0] = spiceSourceValue(source, result.pass);
    return result;
  }
  plan.segments.store(zone);
  result.segments = plan.segments.count();
  return result;
}

}  // namespace zorvanel::hosttool
