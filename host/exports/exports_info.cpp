// The info and print texts the host shows about a current source.
#include <array>
#include <charconv>
#include <string>
#include <string_view>

#include "host/services/host_array.hpp"
#include "host/services/host_report.hpp"
#include "host/services/identity.hpp"
#include "host/services/library_state.hpp"
#include "host/services/number_text.hpp"
#include "host/services/resistance.hpp"
#include "host/services/texts.hpp"
#include "platform/boundary.hpp"
#include "platform/platform.hpp"
#include "waveform/scales.hpp"
#include "zorvanel/zorvanel.h"

using namespace zorvanel;

namespace {

// General decimal notation: shortest form with at most 15 significant digits, in the
// user's decimal separator.
std::u16string resistanceText(double ohms) {
  // Written as a negated "less than" so that a NaN, which fails every comparison, gives "0" just
  // like a value at or above the limit.
  if (!(ohms < kShownResistanceLimit)) return u"0";
  std::array<char, 64> digits{};
  // At 15 digits the binary tail of a double disappears: 0.1 + 0.2 comes out as 0.3, and 50.0 as
  // 50 without trailing zeros. to_chars ignores the locale and writes a '.', which is why the loop
  // below swaps in the user's separator.
  const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), ohms,
                                          std::chars_format::general, 15);
  if (error != std::errc{}) return u"0";
  const char16_t separator = platform::decimalSeparator();
  std::u16string result;
  // to_chars adds no terminator, so the loop has to stop at end.
  for (const char* c = digits.data(); c != end; ++c)
    result.push_back(*c == '.' ? separator : static_cast<char16_t>(*c));
  return result;
}

// Writes pieces that each end in a semicolon. The Power piece is dropped when its parameter is
// exactly 2.0, the same value at which TypeCompoVisual refuses to fill its descriptor.
void timeDomainSummary(HostTextWriter& out, const TZonePar& zone, const ParameterArray& par) {
  out << text(TextId::kInternalResistance) << u" " << resistanceText(zone.ResInt) << u" Ohm;";
  out << text(TextId::kTimePerDivision) << u" "
      << waveform::timeScaleOrFirst(zone.Dfnc[ZV_DFNC_TIME_SCALE]).infoText << u";";
  if (*par.at(ZV_PARAM_POWER_SWITCH_USE) != 2.0)
    out << u"Power " << text(zone.Dfnc[ZV_DFNC_POWER] != 0 ? TextId::kOn : TextId::kOff) << u";";
}

// The numbers are formatted by a function looked up on each call. Without it the missing name is
// reported and dest stays untouched, because the writer on dest is created only after that check.
void amplitudePhaseSummary(platform::FloatingPointScope& fp, char16_t* dest, std::int32_t capacity,
                           const TZonePar& zone) {
  const FloatToStrElcFunction format = findFloatToStrElc();
  if (format == nullptr) {
    reportMissingFunction(fp, "FloatToStrElc", 1);
    return;
  }
  // One buffer serves all four values; each text is appended to out before the next value is
  // formatted.
  NumberWorkBuffer buffer;
  HostTextWriter out(dest, capacity);
  // The order here is the order in the text. The first three values come from Dpt by position, so
  // label and index must be changed together.
  const std::array<std::pair<TextId, double>, 4> pieces{
      {{TextId::kAmplitude, zone.Dpt[0]},
       {TextId::kPhase, zone.Dpt[1]},
       {TextId::kHertz, zone.Dpt[2]},
       {TextId::kInternalResistance, zone.ResInt}}};
  for (const auto& [label, value] : pieces)
    out << text(label) << u" " << formatNumber(fp, format, value, buffer) << u";";
}

}  // namespace

extern "C" {

// The language is stored even when nothing else succeeds. A missing component, zone or mode
// parameter ends the call with dest unwritten.
void InfoCompo(std::intptr_t, std::uint16_t index, std::intptr_t, AComposant** components,
               std::intptr_t, double** parameters, zv_char16* dest, std::int32_t capacity,
               std::uint16_t language) {
  guarded([&] {
    platform::LockHold hold(platform::libraryLock());
    platform::FloatingPointScope fp;
    libraryState().storeLanguage(language);
    const AComposant* component = ComponentArray(components).at(index);
    if (component == nullptr) return;
    const TZonePar* zone = zoneOf(*component);
    if (zone == nullptr) return;
    const ParameterArray par(parameters);
    const double* mode = par.at(ZV_PARAM_MODE);
    if (mode == nullptr) return;
    // Exactly 1.0, as in runWindow, so the text matches the window that edits the component; a NaN
    // takes the other branch.
    if (*mode == 1.0) {
      HostTextWriter out(dest, capacity);
      timeDomainSummary(out, *zone, par);
    } else {
      amplitudePhaseSummary(fp, dest, capacity, *zone);
    }
  });
}

std::uint8_t PrintCompo(std::intptr_t, zv_char16* dest, std::int32_t capacity, std::int32_t line,
                        std::uint16_t language, std::intptr_t, std::uint64_t* printAux1,
                        double* printAux2, std::uint8_t* printEnd) {
  return guarded<std::uint8_t>(0, [&]() -> std::uint8_t {
    const platform::FloatingPointScope fp;
    libraryState().storeLanguage(language);
    NumberWorkBuffer name;
    // Goes through the export, which takes the library lock itself and cuts the name to the work
    // buffer's capacity. It runs before the line number is checked.
    GetCompo(name.data(), NumberWorkBuffer::kCapacity, language, 0);

    // Past the end only printEnd is written; dest and the two auxiliary cells keep their contents.
    if (line < 0 || line > 1) {
      if (printEnd != nullptr) *printEnd = 1;
      return 0;
    }
    HostTextWriter out(dest, capacity);
    if (line == 0) {
      out << u"Components Zorvanel: " << name.text() << u":";
    } else {
      out << identity::kModuleName << " " << identity::kAuthor << " " << identity::kVersion << " "
          << identity::kWebAddress << " " << identity::kTitle;
    }
    if (printAux1 != nullptr) *printAux1 = 0;
    if (printAux2 != nullptr) *printAux2 = -1.0;
    if (printEnd != nullptr) *printEnd = 0;
    return 0;
  });
}

}  // extern "C"
