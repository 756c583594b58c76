// Loads Zorvanel as a host would and prints what the host shows of it: the identity, the
// print lines and the info text of a sample current source in both working modes.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <exception>
#include <iterator>
#include <string>
#include <string_view>

#include "testhost/source_circuit.hpp"
#include "testhost/test_host.hpp"

using namespace zorvanel::testhost;

namespace {

using Circuit = SourceCircuit<PlainMemory>;

// The first byte holds the length and the text starts at the second: 3, 'a', 'b', 'c' gives "abc".
// No terminating zero is needed.
std::string identityString(const std::array<std::uint8_t, 256>& buffer) {
  return std::string(reinterpret_cast<const char*>(buffer.data() + 1), buffer[0]);
}

// One pass of a 2 A sine over 10 divisions of 1 ms, set up and stepped as a simulator would.
void simulate(Circuit& circuit) {
  constexpr double kPi = 3.14159265358979323846;
  TZonePar& zone = *circuit.zone;
  zone.Ipt = 10;
  zone.Ifnc = 3;
  // The first value is the angle of one division, so ten divisions make one full turn; the 2.0 is
  // the amplitude in A.
  const double sine[10] = {2 * kPi / 10, 0, 1, 0, 0, 0, 2.0, 0, 0, 10};  // a b e c d f g h T1 T2
  std::copy(std::begin(sine), std::end(sine), zone.Dpt);
  zone.Dfnc[0] = 0;
  zone.Dfnc[1] = 4;  // Sin
  zone.Dfnc[2] = 0;
  zone.Dfnc[ZV_DFNC_SENSE] = 1;
  zone.Dfnc[ZV_DFNC_CYCLE] = 1;
  circuit.setTimeDomain(true);

  // Comes after the zone and the mode are filled in, as the set-up works from them; 0 means
  // refusal, and then nothing is stepped.
  if (circuit.initParCompo() == 0) {
    std::printf("Simulation set-up refused\n");
    return;
  }
  const AOperation& source = circuit.operations[Circuit::kSourceRecord];
  const AOperation& resistance = circuit.operations[Circuit::kResistanceRecord];
  std::printf("Operations: source %u, internal resistance %u of %g ohm\n", source.ONumOp,
              resistance.ONumOp, resistance.OVal[0]);
  std::printf("Current of the source over one pass:");
  // Nine points from 0 to 10 ms, both ends included. Step 2 is 2.5 ms, or 2.5 divisions: 0.628 *
  // 2.5 = 1.571 rad, a quarter turn.
  for (int step = 0; step <= 8; ++step) {
    const double time = step * 1.25e-3;
    *circuit.cell = 0;
    // The cell is zeroed before each call, so the value printed belongs to this step alone.
    circuit.calCompo(ZV_CALL_STEP_FLAGGED, time, 1e-6, 1, Circuit::kSourceRecord, 0, 9);
    std::printf(" %.2f ms: %+.3f A%s", time * 1e3, *circuit.cell, step < 8 ? ";" : "\n");
  }
}

void run(std::uint16_t language) {
  // Declared first and so destroyed last: the circuit below uses this session's function table and
  // library table.
  HostSession host(language);
  const ZorvanelExports& api = host.api;

  // Each buffer has room for the length byte and the 255 characters given as its limit.
  std::array<std::array<std::uint8_t, 256>, 5> identity{};
  api.Identity(identity[0].data(), 255, identity[1].data(), 255, identity[2].data(), 255,
               identity[3].data(), 255, identity[4].data(), 255);
  std::printf("Identity: title \"%s\", author \"%s\", version \"%s\", web \"%s\", module \"%s\"\n",
              identityString(identity[0]).c_str(), identityString(identity[1]).c_str(),
              identityString(identity[2]).c_str(), identityString(identity[3]).c_str(),
              identityString(identity[4]).c_str());
  std::printf("Operation type %u, zone size %d bytes, %d terminals\n", api.GetTypOp(),
              api.AreaCompo(0, 0, 0, 0), api.RInCompo(0, 0, 0, 0));

  std::array<char16_t, 512> line{};
  std::uint64_t aux1 = 1;
  double aux2 = 0;
  std::uint8_t end = 0;
  // The callee decides how many lines there are. The flag is tested before printing, so whatever
  // the ending call left in the buffer is not shown.
  for (std::int32_t number = 0;; ++number) {
    api.PrintCompo(0, line.data(), static_cast<std::int32_t>(line.size()), number, language, 0,
                   &aux1, &aux2, &end);
    if (end != 0) break;
    std::printf("Print line %d: %s\n", number, utf8(textAt(line.data(), line.size())).c_str());
  }

  // The host simulating a source circuit, with the session's library table.
  Circuit circuit(simulationCalls(api));
  circuit.librariesArgument = host.libraries.variable();
  TZonePar& zone = *circuit.zone;
  zone.ResInt = 47;
  zone.Dfnc[ZV_DFNC_POWER] = 1;
  zone.Dfnc[ZV_DFNC_SENSE] = -1;
  zone.Dfnc[ZV_DFNC_TIME_SCALE] = 7;
  zone.Dpt[0] = 2.5;     // amplitude in A
  // 0.5236 rad is about pi / 6, or 30 degrees.
  zone.Dpt[1] = 0.5236;  // phase in rad
  zone.Dpt[2] = 50;      // frequency in Hz
  // Only the mode changes between the two passes; the zone keeps the same values, so the texts can
  // be compared.
  for (const bool timeDomain : {true, false}) {
    circuit.setTimeDomain(timeDomain);
    api.InfoCompo(0, 0, 0, circuit.components.variable(), 0, circuit.parameters.variable(),
                  line.data(), static_cast<std::int32_t>(line.size()), language);
    std::printf("Info (%s mode): %s\n", timeDomain ? "time-domain" : "amplitude-and-phase",
                utf8(textAt(line.data(), line.size())).c_str());
  }

  // Runs last because it overwrites the amplitude, phase and frequency set above and switches back
  // to the time domain. ResInt stays 47.
  simulate(circuit);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    std::uint16_t language = 9;
    if (argc > 1) {
      const std::string_view text = argv[1];
      // Both tests are needed: "70000" does not fit 16 bits and gives an error, while "12x" parses
      // as 12 but stops before the end. Any other 16-bit number is accepted, listed or not.
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), language);
      if (error != std::errc() || end != text.data() + text.size()) {
        std::fprintf(stderr,
                     "zorvanel-demo: %s is not a Windows language number (9 English, 12 "
                     "French, ...)\n",
                     argv[1]);
        return 2;
      }
    }
    run(language);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "zorvanel-demo: %s\n", error.what());
    return 1;
  }
}
