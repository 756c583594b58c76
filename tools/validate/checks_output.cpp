// Finite output: over random valid zones at random times, steps and sampling factors,
// every current handed to the host is finite (10000, the missing value, among them), a
// fault writes nothing, and with the host's invalid-operation, division-by-zero and
// overflow exceptions unmasked in both floating-point units nothing traps and the host's
// control and status words come back exactly as the host left them.
#include <bit>
#include <cmath>

#include "check.hpp"
#include "guarded_host.hpp"
#include "random_zone.hpp"
#include "testhost/fp_state.hpp"

namespace zorvanel::validate {
namespace {

using test::FpState;
using test::readFpState;
using test::UnmaskedHostFaults;

// A NaN no computation makes: a value still holding it was not written.
const double kUnwritten = std::bit_cast<double>(std::uint64_t{0x7FF4DEADBEEF0001});
constexpr double kPrevious = 0.25;
constexpr int kMaxReports = 10;

bool same(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// Seconds in one pass of the zone's time scale (the fallback for an index out of table).
double passSeconds(const TZonePar& zone) {
  static constexpr double kDt[18] = {0.2,  0.1,  0.05, 0.02, 0.01, 0.005, 0.002, 0.001, 5e-4,
                                     2e-4, 1e-4, 5e-5, 2e-5, 1e-5, 5e-6,  2e-6,  1e-6,  5e-7};
  const std::int32_t index = zone.Dfnc[ZV_DFNC_TIME_SCALE];
  return 10.0 * (index >= 0 && index < 18 ? kDt[index] : 0.2);
}

// One random host set-up: the zone, the mode, the power-switch use and the manager.
void randomSetUp(GuardedHost& host, RandomHost& random) {
  const bool amplitudePhase = random.chance(0.15);
  *host.zone = random.zone(amplitudePhase);
  host.parameters[ZV_PARAM_MODE] = amplitudePhase ? 0.0 : 1.0;
  host.parameters[ZV_PARAM_POWER_SWITCH_USE] = random.chance(0.1) ? 2.0 : 0.0;
  const bool managed = random.chance(0.3);
  testhost::setLibraryEntry(host.libraries[0], "zorvanel.dll", 1, 8);
  testhost::setLibraryEntry(host.libraries[1], managed ? "wendralux.dll" : "other.dll", 2);
  host.parameters[ZV_PARAM_MANAGER_SWITCH(1)] = random.pick({0.0, 1.0, 3.7, 65535.0});
  host.components[0].TypeEnvCtrl =
      random.pick({1e37, 50.0, 0.0, 1e-300, 1e300, std::numeric_limits<double>::quiet_NaN()});
}

class Reporter {
 public:
  explicit Reporter(Context& context) : context_(context) {}
  void check(bool condition, long round, const std::string& what) {
    if (condition) return;
    if (++reports_ <= kMaxReports) context_.fail(text("round ", round, ": ", what));
  }
  ~Reporter() {
    if (reports_ > kMaxReports)
      context_.fail(text(reports_ - kMaxReports, " more failures not shown"));
  }

 private:
  Context& context_;
  int reports_ = 0;
};

// Makes the call as a host with its fault exceptions unmasked and its inexact flags up,
// and reports a floating-point state that did not come back exactly.
template <class Call>
void callAsUnmaskedHost(Reporter& report, long round, const std::string& what, Call&& call) {
  FpState before{};
  FpState after{};
  {
    UnmaskedHostFaults unmasked;
    before = unmasked.host();
    call();
    after = readFpState();
  }
  report.check(after == before, round,
               text(what, ": the host's floating-point state changed (MXCSR ", before.mxcsr, " -> ",
                    after.mxcsr, ", x87 control ", before.x87Control, " -> ", after.x87Control,
                    ", x87 status ", before.x87Status, " -> ", after.x87Status, ")"));
}

std::string describeCall(std::uint16_t kind, double t, double h, std::int32_t m) {
  return text("kind ", kind, ", t ", t, ", h ", h, ", m ", m);
}

// With --trace: the round's call and the zone's settings and segments, before the call.
void trace(const Context& context, long round, GuardedHost& host, const std::string& what) {
  if (!context.options().trace) return;
  const TZonePar& zone = *host.zone;
  std::cerr << "round " << round << ": " << what << ", mode " << host.parameters[ZV_PARAM_MODE]
            << ", use " << host.parameters[ZV_PARAM_POWER_SWITCH_USE] << ", manager "
            << testhost::utf8(std::u16string(host.libraries[1].Name, 3)) << " switch "
            << host.parameters[ZV_PARAM_MANAGER_SWITCH(1)] << " TypeEnvCtrl "
            << host.components[0].TypeEnvCtrl << ", kind " << zone.Dfnc[ZV_DFNC_KIND] << ", Ipt "
            << zone.Ipt << ", scale " << zone.Dfnc[ZV_DFNC_TIME_SCALE] << ", cycle "
            << zone.Dfnc[ZV_DFNC_CYCLE] << ", power " << zone.Dfnc[ZV_DFNC_POWER] << "\n";
  for (int k = 0; k < zone.Ipt / 10 && zone.Dfnc[ZV_DFNC_KIND] == 0; ++k) {
    std::cerr << "  segment " << k << ": codes " << zone.Dfnc[3 * k] << " " << zone.Dfnc[3 * k + 1]
              << " " << zone.Dfnc[3 * k + 2] << ", values";
    for (int i = 0; i < 10; ++i) std::cerr << " " << zone.Dpt[10 * k + i];
    std::cerr << "\n";
  }
  std::cerr.flush();
}

void checkCalCompo(Context& context) {
  LoadedZorvanel loaded(context.options());
  GuardedHost host(loaded);
  RandomHost random(context.random);
  Reporter report(context);
  for (long round = 0; round < context.options().iterations; ++round) {
    randomSetUp(host, random);
    auto call = host.calCompoCall();
    call.kind =
        random.pick<std::uint16_t>({ZV_CALL_STEP_PREVIOUS, ZV_CALL_STEP, ZV_CALL_STEP_FLAGGED});
    call.time = random.time(passSeconds(*host.zone));
    call.step = random.step();
    call.samplingFactor = random.samplingFactor();
    const std::string what = describeCall(call.kind, call.time, call.step, call.samplingFactor);
    trace(context, round, host, what);
    double& fresh = host.newValues[GuardedHost::kEntry];
    double& kept = host.keptValues[GuardedHost::kEntry];
    host.previousValues[GuardedHost::kEntry] = kPrevious;
    fresh = kept = *host.cell = kUnwritten;
    *host.flags = 0xBEEF;

    callAsUnmaskedHost(report, round, what, [&] { host.call(call); });
    const bool nothing = same(*host.cell, kUnwritten) && same(fresh, kUnwritten) &&
                         same(kept, kUnwritten) && *host.flags == 0xBEEF;
    bool whole = false;
    switch (call.kind) {
      case ZV_CALL_STEP_PREVIOUS:
        whole = std::isfinite(fresh) && same(*host.cell, kPrevious) && same(kept, kPrevious);
        break;
      case ZV_CALL_STEP:
        whole = std::isfinite(fresh) && same(*host.cell, fresh) && same(kept, kPrevious);
        break;
      default:
        whole = std::isfinite(fresh) && same(*host.cell, fresh) && same(kept, kUnwritten) &&
                *host.flags == 4;
        break;
    }
    report.check(nothing || whole, round,
                 text(what, ": neither a whole finite step nor nothing written (cell ", *host.cell,
                      ", new ", fresh, ", kept ", kept, ")"));
    report.check(host.canariesIntact(), round, text(what, ": wrote outside the host's records"));
  }
  context.note(text(context.options().iterations, " random CalCompo calls"));
  lockIsFree(loaded.api, context, "the last CalCompo");
}

void checkCalOpera(Context& context) {
  LoadedZorvanel loaded(context.options());
  GuardedHost host(loaded);
  RandomHost random(context.random);
  Reporter report(context);
  for (long round = 0; round < context.options().iterations; ++round) {
    randomSetUp(host, random);
    auto call = host.calOperaCall();
    call.time = random.time(passSeconds(*host.zone));
    call.step = random.step();
    call.samplingFactor = random.samplingFactor();
    const std::string what = describeCall(0, call.time, call.step, call.samplingFactor);
    trace(context, round, host, what);
    TResultOpera& result = *host.result;
    std::memset(&result, 0xEE, sizeof result);

    callAsUnmaskedHost(report, round, what, [&] { host.call(call); });
    // The record is always cleared; the resistance and the three values are finite, and a
    // fault leaves the cleared zeros.
    const double values[] = {result.Resistance2, result.Zero8,    result.Zero16,
                             result.Zero24,      result.Current,  result.Zero40,
                             result.Quadrature,  result.Frequency};
    bool finite = true;
    for (double value : values) finite = finite && std::isfinite(value);
    report.check(finite, round,
                 text(what, ": a value that is not finite (current ", result.Current,
                      ", quadrature ", result.Quadrature, ", frequency ", result.Frequency,
                      ", resistance ", result.Resistance2, ")"));
    const auto* bytes = reinterpret_cast<const unsigned char*>(&result);
    bool untouched = true;
    for (std::size_t offset :
         {66u, 67u, 68u, 69u, 70u, 71u, 84u, 85u, 86u, 87u, 100u, 101u, 102u, 103u})
      untouched = untouched && bytes[offset] == 0xEE;
    report.check(untouched && result.MinusOne80 == -1 && result.MinusOne96 == -1, round,
                 text(what, ": the result record's host bytes or -1 fields are wrong"));
    report.check(host.canariesIntact(), round, text(what, ": wrote outside the host's records"));
  }
  context.note(text(context.options().iterations, " random CalOpera calls"));
  lockIsFree(loaded.api, context, "the last CalOpera");
}

}  // namespace

void addOutputChecks(std::vector<Check>& checks) {
  checks.push_back({"output.CalCompo",
                    "random zones and times under unmasked exceptions: finite or nothing",
                    checkCalCompo});
  checks.push_back({"output.CalOpera",
                    "random zones and times under unmasked exceptions: finite results",
                    checkCalOpera});
}

}  // namespace zorvanel::validate
