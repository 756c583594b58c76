// Every export under a hostile host: signalling and quiet NaNs, infinities and denormals in
// every floating-point value it reads (parameter entries, zone cells, component and
// operation records, the time and step arguments), called by a host that unmasks invalid
// operation, division by zero and overflow in both units, by one that masks everything,
// and by a masked one with every flag raised and directed rounding. Each call must hand
// both units' control and status words back bit for bit, and trap nowhere.
#include <bit>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "testhost/fp_state.hpp"
#include "testhost/source_circuit.hpp"
#include "tests/host/exports/fixture.hpp"

namespace zorvanel::contract {
namespace {

using test::FpState;
using test::readFpState;

struct HostWords {
  const char* name;
  std::uint16_t x87Control;
  unsigned mxcsr;
  std::uint16_t x87Flags;  // raised before the call (masked hosts only)
};
constexpr HostWords kHosts[] = {
    {"faults unmasked (x87 0x1332, MXCSR 0x1900)", 0x1332, 0x1900, 0},
    {"fully masked", 0x037F, 0x1F80, 0},
    {"masked, every flag raised, toward zero, flush and denormals zero", 0x0F7F, 0xFFFF, 0x3F},
};

struct HostileValue {
  const char* name;
  std::uint64_t bits;
};
constexpr HostileValue kValues[] = {
    {"signalling NaN", 0x7FF0000000000001},    {"negative signalling NaN", 0xFFF4000000000000},
    {"quiet NaN", 0x7FF8000000000000},         {"+infinity", 0x7FF0000000000000},
    {"-infinity", 0xFFF0000000000000},         {"smallest denormal", 0x0000000000000001},
    {"negative denormal", 0x800FFFFFFFFFFFFF},
};

// How the parameter array is filled around the hostile value.
struct ParameterFilling {
  const char* name;
  bool modeIsHostile;
  double mode;            // when not hostile
  bool managerSwitchOn;   // parameter 30 = 1 with a component manager in the table
  bool hostileArguments;  // the time and step arguments too
};
constexpr ParameterFilling kFillings[] = {
    {"every entry", true, 0, false, true},
    {"time-domain mode", false, 1.0, false, false},
    {"amplitude and phase mode", false, 0.0, false, true},
    {"time-domain mode, manager switch on", false, 1.0, true, false},
};

// How the zone is filled around the hostile value.
enum class ZoneFilling : std::uint8_t { EveryCell, HostileCoefficients, PointCurve };
constexpr ZoneFilling kZones[] = {ZoneFilling::EveryCell, ZoneFilling::HostileCoefficients,
                                  ZoneFilling::PointCurve};

struct ExportCall;

// The host's records around one hostile value; its calls reach the fixture's module.
class HostileHost : public LoadedLibrary {
 public:
  using Circuit = testhost::SourceCircuit<testhost::PlainMemory>;

  HostileHost() : circuit(testhost::simulationCalls(api)) { handOver(9); }
  void TestBody() override {}

  // Every export, each with what it reads made hostile.
  static const std::vector<ExportCall>& calls();
  static const ExportCall& call(std::string_view name);

  void fill(double hostile, const ParameterFilling& parameters, ZoneFilling zoneFilling) {
    value = hostile;
    argument = parameters.hostileArguments ? hostile : 0.05;
    TZonePar& zone = *circuit.zone;
    for (double& cell : zone.Dpt) cell = hostile;
    zone.ResInt = hostile;
    zone.Ipt = 10;
    zone.Ifnc = 3;
    zone.Dfnc[ZV_DFNC_POWER] = 1;
    zone.Dfnc[ZV_DFNC_SENSE] = -1;
    zone.Dfnc[ZV_DFNC_CYCLE] = 1;
    zone.Dfnc[ZV_DFNC_KIND] = zoneFilling == ZoneFilling::PointCurve ? 1 : 0;
    if (zoneFilling == ZoneFilling::HostileCoefficients) {
      zone.Dpt[8] = 0.0;  // one segment over the whole pass: T1 0, T2 10
      zone.Dpt[9] = 10.0;
      zone.Dfnc[0] = 1;  // exp, so that the evaluator runs on the coefficients
    }
    for (std::size_t i = 0; i < circuit.parameters.size(); ++i) circuit.parameters[i] = hostile;
    if (!parameters.modeIsHostile) circuit.parameters[ZV_PARAM_MODE] = parameters.mode;
    if (parameters.managerSwitchOn) {
      circuit.parameters[ZV_PARAM_POWER_SWITCH_USE] = 0.0;
      circuit.parameters[ZV_PARAM_MANAGER_SWITCH(1)] = 1.0;
      testhost::setLibraryEntry(circuit.libraries[1], "wendralux.dll", 7, 8);
    } else {
      testhost::setLibraryEntry(circuit.libraries[1], "bexlumar.dll", bexlumarHandle());
    }
    for (std::size_t i = 0; i < circuit.components.size(); ++i) {
      circuit.components[i].TypeEnvCtrl = hostile;
      circuit.components[i].TypeRecCtrl = hostile;
    }
    for (std::size_t i = 0; i < circuit.operations.size(); ++i)
      for (double& cell : circuit.operations[i].OVal) cell = hostile;
    for (auto* values : {&circuit.newValues, &circuit.keptValues, &circuit.previousValues})
      for (std::size_t i = 0; i < values->size(); ++i) (*values)[i] = hostile;
    *circuit.cell = hostile;
  }

  Circuit circuit;
  double value = 0;
  double argument = 0;
  TVisualDescriptor visual{};
  TResultOpera result{};

 private:
  static void addCalls(std::vector<ExportCall>& calls);
};

struct ExportCall {
  const char* name;
  std::function<void(HostileHost&)> call;
};

const std::vector<ExportCall>& HostileHost::calls() {
  static const std::vector<ExportCall> table = [] {
    std::vector<ExportCall> calls;
    addCalls(calls);
    return calls;
  }();
  return table;
}

const ExportCall& HostileHost::call(std::string_view name) {
  for (const ExportCall& c : calls())
    if (name == c.name) return c;
  throw std::logic_error("no such export call");
}

void HostileHost::addCalls(std::vector<ExportCall>& calls) {
  using Calls = HostileHost;
  const auto add = [&](const char* name, std::function<void(Calls&)> call) {
    calls.push_back({name, std::move(call)});
  };
  add("PElectro", [](Calls& h) {
    h.api.PElectro(h.window.handle(), h.window.handle(), 12, h.circuit.libraries.variable());
  });
  add("Identity", [](Calls& h) {
    std::uint8_t a[64], b[64], c[64], d[64], e[64];
    h.api.Identity(a, 64, b, 64, c, 64, d, 64, e, 64);
  });
  add("GetTypOp", [](Calls& h) { h.api.GetTypOp(); });
  add("AreaCompo", [](Calls& h) { h.api.AreaCompo(0, 0, 0, 0); });
  add("RInCompo", [](Calls& h) { h.api.RInCompo(0, 0, 0, 0); });
  add("TypeCompoVisual", [](Calls& h) {
    h.api.TypeCompoVisual(&h.circuit.components[0], &h.visual, h.circuit.parameters.variable());
  });
  add("PointCompo", [](Calls& h) { h.api.PointCompo(&h.circuit.components[0]); });
  add("DonneCompo with terminals, then SupImage", [](Calls& h) {
    ZvBitmap bitmap = nullptr;
    h.api.DonneCompo(&bitmap, &h.circuit.components[0], 1);
    h.api.SupImage(&bitmap);
  });
  add("DonneCompo without terminals, then SupImage", [](Calls& h) {
    ZvBitmap bitmap = nullptr;
    h.api.DonneCompo(&bitmap, &h.circuit.components[0], 0);
    h.api.SupImage(&bitmap);
  });
  add("DonneCompo into no bitmap",
      [](Calls& h) { h.api.DonneCompo(nullptr, &h.circuit.components[0], 1); });
  add("ImagCompo, then SupImage", [](Calls& h) {
    ZvBitmap bitmap = nullptr;
    h.api.ImagCompo(0, &bitmap, 0);
    h.api.SupImage(&bitmap);
  });
  add("GetCompo", [](Calls& h) {
    char16_t name[64];
    h.api.GetCompo(name, 64, 12, 0);
  });
  add("CtlValCompo", [](Calls& h) { h.api.CtlValCompo(0, 0, 0, 12); });
  add("MakeCompo", [](Calls& h) {
    TZonePar placed{};
    h.api.MakeCompo(h.window.handle(), 1, h.circuit.components.variable(),
                    h.circuit.libraries.variable(), h.circuit.parameters.variable(), &placed, 12);
  });
  add("ChangeCompo", [](Calls& h) {
    h.api.ChangeCompo(h.window.handle(), 0, 0, h.circuit.components.variable(),
                      h.circuit.libraries.variable(), h.circuit.parameters.variable(), 12);
  });
  add("InfoCompo", [](Calls& h) {
    char16_t text[512];
    h.api.InfoCompo(0, 0, 0, h.circuit.components.variable(), 0, h.circuit.parameters.variable(),
                    text, 512, 12);
  });
  add("PrintCompo", [](Calls& h) {
    char16_t text[512];
    std::uint64_t aux1 = 0;
    double aux2 = h.value;
    std::uint8_t end = 0;
    h.api.PrintCompo(0, text, 512, 1, 12, 0, &aux1, &aux2, &end);
  });
  add("InitParCompo", [](Calls& h) { h.circuit.initParCompo(); });
  add("CalCompo, every kind", [](Calls& h) {
    for (std::uint16_t kind = 0; kind <= 7; ++kind)
      h.circuit.calCompo(kind, h.argument, h.argument, 1, Calls::Circuit::kSourceRecord, 2, 12);
  });
  add("CalCompo, sampled", [](Calls& h) {
    h.circuit.calCompo(ZV_CALL_STEP, h.argument, h.argument, 4, Calls::Circuit::kSourceRecord, 2,
                       12);
  });
  add("CalOpera", [](Calls& h) {
    h.circuit.calOpera(&h.result, h.argument, h.argument, 1);
    h.circuit.calOpera(&h.result, h.argument, h.argument, 4, Calls::Circuit::kResistanceRecord);
  });
}

struct Observed {
  FpState before;
  FpState after;
};

// The host's words are set, the export called and the words read back with nothing in
// between that computes.
[[gnu::noinline]] Observed callUnder(const HostWords& host, HostileHost& fixture,
                                     const ExportCall& call) {
  const FpState ours = readFpState();
  test::setFpControl({host.mxcsr, host.x87Control, 0});
  if (host.x87Flags != 0) test::raiseX87Flags(host.x87Flags);
  Observed observed{readFpState(), {}};
  call.call(fixture);
  observed.after = readFpState();
  test::setFpControl(ours);
  return observed;
}

std::string words(const FpState& state) {
  char text[64];
  std::snprintf(text, sizeof text, "MXCSR 0x%04X, x87 control 0x%04X, status 0x%04X", state.mxcsr,
                state.x87Control, state.x87Status);
  return text;
}

class HostWordsAfterEveryExport : public ::testing::TestWithParam<std::size_t> {};

TEST_P(HostWordsAfterEveryExport, StayBitForBit) {
  const ExportCall& call = HostileHost::calls()[GetParam()];
  for (const HostWords& host : kHosts) {
    for (const HostileValue& hostile : kValues) {
      for (const ParameterFilling& parameters : kFillings) {
        for (const ZoneFilling zone : kZones) {
          HostileHost fixture;
          fixture.fill(std::bit_cast<double>(hostile.bits), parameters, zone);
          const Observed observed = callUnder(host, fixture, call);
          ASSERT_EQ(observed.after, observed.before)
              << call.name << " under a host " << host.name << ", " << hostile.name << " in "
              << parameters.name << ", zone filling " << static_cast<int>(zone) << ": before "
              << words(observed.before) << ", after " << words(observed.after);
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Hostile, HostWordsAfterEveryExport,
                         ::testing::Range<std::size_t>(0, HostileHost::calls().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& param) {
                           std::string name;
                           for (const char c : std::string(HostileHost::calls()[param.param].name))
                             if (std::isalnum(static_cast<unsigned char>(c)) != 0) name += c;
                           return name;
                         });

// The reproducer as a host saw it: the power switch's compare on a signalling NaN in
// parameter 19 ran outside the library's environment and trapped in the host.
TEST(HostWords, TypeCompoVisualComparesASignallingNanInsideItsOwnEnvironment) {
  HostileHost fixture;
  fixture.fill(std::bit_cast<double>(kValues[0].bits), kFillings[1], ZoneFilling::EveryCell);
  const Observed observed = callUnder(kHosts[0], fixture, HostileHost::call("TypeCompoVisual"));
  EXPECT_EQ(observed.after, observed.before) << words(observed.after);
  EXPECT_EQ(fixture.visual.VisKind, 3);  // a NaN is not 2.0: the descriptor is written
}

}  // namespace
}  // namespace zorvanel::contract
