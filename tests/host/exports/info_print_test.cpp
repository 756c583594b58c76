// The info text and print lines through the loaded module.
#include <array>
#include <cstring>
#include <limits>
#include <string>

#include "testhost/fp_state.hpp"
#include "tests/host/exports/fixture.hpp"

namespace zorvanel::contract {
namespace {

// Fixture for InfoCompo: one component linked to a zone, with the parameter array in time-domain
// mode. Each test calls handOver first, then changes zone or parameters and asks for the text
// again; nothing is cached between calls, so one test can go through several states.
class InfoText : public LoadedLibrary {
 protected:
  InfoText() : components(1), parameters(31) {
    // The time-domain summary prints this value as 0 Ohm, while the amplitude-and-phase summary
    // gives it to the number-text library like any other number.
    zone.ResInt = 1e15;
    zone.Dfnc[ZV_DFNC_POWER] = 1;
    zone.Dfnc[ZV_DFNC_SENSE] = -1;
    linkZone(components[0], zone);
    parameters[ZV_PARAM_MODE] = 1.0;
  }

  std::u16string info(std::uint16_t language, std::int32_t capacity = 256) {
    // The '#' fill shows which units a call wrote, and the zero in front makes an untouched buffer
    // read as empty text rather than as a run of '#'.
    buffer.fill(u'#');
    buffer[0] = u'\0';
    api.InfoCompo(0, 0, 0, components.variable(), 0, parameters.variable(), buffer.data(), capacity,
                  language);
    return textAt(buffer.data(), buffer.size());
  }

  // What the number-text library itself makes of a value.
  std::u16string numberText(double value) {
    // Looked up in the other loaded module at run time, so expected texts follow that library's
    // own formatting instead of a copy of its rules kept here.
    const auto format =
        bexlumarModule().function<void(double, char16_t*, std::int32_t)>("FloatToStrElc");
    std::array<char16_t, 5000> text{};
    format(value, text.data(), 5000);
    return textAt(text.data(), text.size());
  }

  HostArrayBuffer<AComposant> components;
  HostArrayBuffer<double> parameters;
  TZonePar zone{};
  // Larger than the default capacity of 256, which leaves 44 units behind the end that the module
  // is told about.
  std::array<char16_t, 300> buffer{};
};

// The time scale index stays 0, which reads 200mS. Power 1 and 0 choose On and Off, and 2.0 in the
// switch-use parameter drops the power phrase altogether, whatever the zone holds.
TEST_F(InfoText, TimeDomainSummaryInFrench) {
  handOver(12);
  EXPECT_EQ(info(12), u"R interne 0 Ohm; Temps/Div  200mS;Power On;");
  zone.Dfnc[ZV_DFNC_POWER] = 0;
  EXPECT_EQ(info(12), u"R interne 0 Ohm; Temps/Div  200mS;Power Off;");
  parameters[ZV_PARAM_POWER_SWITCH_USE] = 2.0;
  EXPECT_EQ(info(12), u"R interne 0 Ohm; Temps/Div  200mS;");
}

TEST_F(InfoText, ResistanceAndTimeScaleInEnglish) {
  handOver(9);
  struct Case {
    double ohms;
    std::int32_t timeScale;
    std::u16string expected;
  };
  // The resistance cases straddle a limit: 9999999999 is printed in full, 1e10 already as 0. Time
  // scale indexes 18 and -1 lie outside the table and read 200mS, the text of index 0.
  for (const Case& c : {
           Case{47, 7, u"Internal R 47 Ohm; Time/Part    1mS;Power On;"},
           Case{1, 14, u"Internal R 1 Ohm; Time/Part     5µS;Power On;"},
           Case{9999999999, 17, u"Internal R 9999999999 Ohm; Time/Part   .5µS;Power On;"},
           Case{1e10, 8, u"Internal R 0 Ohm; Time/Part  500µS;Power On;"},
           Case{120, 18, u"Internal R 120 Ohm; Time/Part  200mS;Power On;"},
           Case{120, -1, u"Internal R 120 Ohm; Time/Part  200mS;Power On;"},
       }) {
    zone.ResInt = c.ohms;
    zone.Dfnc[ZV_DFNC_TIME_SCALE] = c.timeScale;
    EXPECT_EQ(utf8(info(9)), utf8(c.expected)) << c.ohms << " " << c.timeScale;
  }
}

TEST_F(InfoText, FractionalResistanceUsesTheUsersDecimalSeparator) {
  handOver(9);
  zone.ResInt = 2.5;
  const std::u16string text = info(9);
  // The separator comes from the settings of the user running the test, so both spellings pass.
  EXPECT_TRUE(text.starts_with(u"Internal R 2.5 Ohm;") || text.starts_with(u"Internal R 2,5 Ohm;"))
      << utf8(text);
}

// The capacity counts the terminator: 10 leaves nine characters, "R interne", and 17 leaves
// sixteen, up to the semicolon. The cut may fall anywhere, even just after a space, as with 18.
TEST_F(InfoText, SummaryIsCutToTheCapacity) {
  handOver(12);
  EXPECT_EQ(info(12, 10), u"R interne");
  EXPECT_EQ(buffer[10], u'#');
  EXPECT_EQ(info(12, 17), u"R interne 0 Ohm;");
  EXPECT_EQ(info(12, 18), u"R interne 0 Ohm; ");
  buffer.fill(u'#');
  // Called directly because info() puts a zero in buffer[0], which would hide whether a capacity
  // of 0 still writes a terminator.
  api.InfoCompo(0, 0, 0, components.variable(), 0, parameters.variable(), buffer.data(), 0, 12);
  EXPECT_EQ(buffer[0], u'#');
}

// Mode 0 takes amplitude, phase and frequency from Dpt[0] to Dpt[2]. No message may reach the
// window, since the number-text function is found.
TEST_F(InfoText, AmplitudeAndPhaseSummaryGoesThroughTheNumberTextLibrary) {
  handOver(9);
  parameters[ZV_PARAM_MODE] = 0.0;
  zone.Dpt[0] = 2.5;
  zone.Dpt[1] = -0.75;
  zone.Dpt[2] = 50;
  const std::u16string expected = u"Amplitude " + numberText(2.5) + u";Phase " + numberText(-0.75) +
                                  u";Hz " + numberText(50) + u";Internal R " + numberText(1e15) +
                                  u";";
  EXPECT_EQ(utf8(info(9)), utf8(expected));
  EXPECT_TRUE(window.messages().empty());
}

// A mode of 0.5 takes the amplitude-and-phase path, which needs the number-text function. The
// error travels in a buffer borrowed from the host: lend request, error shown, buffer given back,
// in that order.
TEST_F(InfoText, MissingNumberTextFunctionIsReportedAndLeavesTheBufferAlone) {
  handOver(9, false);
  parameters[ZV_PARAM_MODE] = 0.5;
  std::array<char16_t, 8> kept{u'o', u'l', u'd', 0, u'#', u'#', u'#', u'#'};
  api.InfoCompo(0, 0, 0, components.variable(), 0, parameters.variable(), kept.data(), 8, 9);
  EXPECT_EQ(textAt(kept.data(), kept.size()), u"old");
  const auto& messages = window.messages();
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0].id, ZV_MSG_LEND_BUFFER);
  EXPECT_EQ(messages[0].wParam, std::uintptr_t{ZV_LENT_BUFFER_BYTES});
  EXPECT_EQ(messages[0].lParam, 0);
  EXPECT_EQ(messages[1].id, ZV_MSG_SHOW_ERROR);
  EXPECT_EQ(messages[1].shownText, u"0101;Zorvanel.dll;FloatToStrElc=nil, error = 1");
  EXPECT_EQ(messages[2].id, ZV_MSG_TAKE_BUFFER);
  // The same nonzero value in both messages proves that the buffer given back is the one that
  // carried the error text.
  EXPECT_EQ(messages[2].wParam, messages[1].wParam);
  EXPECT_NE(messages[1].wParam, 0u);
  EXPECT_TRUE(window.canaryIntact());
}

// Without a lent buffer there is nowhere to put the error text, so neither the error nor the
// give-back message may follow the request.
TEST_F(InfoText, HostThatLendsNoBufferGetsOnlyTheRequest) {
  handOver(9, false);
  window.setLendsBuffer(false);
  parameters[ZV_PARAM_MODE] = 0.0;
  info(9);
  ASSERT_EQ(window.messages().size(), 1u);
  EXPECT_EQ(window.messages()[0].id, ZV_MSG_LEND_BUFFER);
}

TEST_F(InfoText, FailedChecksWriteNothing) {
  handOver(9);
  // True when the call left the buffer and the window alone. Here buffer[0] keeps its '#', so that
  // even an empty text written by the module would be noticed.
  const auto infoWith = [&](std::uint16_t index, HostArrayBuffer<double>& par) {
    buffer.fill(u'#');
    api.InfoCompo(0, index, 0, components.variable(), 0, par.variable(), buffer.data(), 256, 9);
    return buffer[0] == u'#' && window.messages().empty();
  };
  EXPECT_TRUE(infoWith(1, parameters)) << "index past the component array";
  // Twenty-two entries are numbers 0 to 21, so entry 22 is the first one missing.
  HostArrayBuffer<double> shortParameters(22);
  shortParameters[19] = 0;
  EXPECT_TRUE(infoWith(0, shortParameters)) << "parameter array without entry 22";
  components[0].RPtr = 0;
  EXPECT_TRUE(infoWith(0, parameters)) << "zone never validated";
  linkZone(components[0], zone);
  // The counter-check: with the link restored the same call writes, so the results above come from
  // the checks and not from a call that never writes.
  EXPECT_FALSE(infoWith(0, parameters)) << "the same call with a validated zone writes";
}

TEST_F(InfoText, StrictHostFloatingPointEnvironmentIsLeftAsItWas) {
  handOver(9);
  zone.ResInt = std::numeric_limits<double>::quiet_NaN();  // compared: invalid on x86-64
  for (const double mode : {1.0, 0.0}) {
    parameters[ZV_PARAM_MODE] = mode;
    // Set up anew for each mode and undone at the end of each pass. The state is read while it is
    // still in force, straight after the call.
    const zorvanel::test::UnmaskedHostFaults strictHost;
    info(9);
    EXPECT_EQ(zorvanel::test::readFpState().mxcsr, strictHost.host().mxcsr) << mode;
    EXPECT_EQ(zorvanel::test::readFpState().x87Control, strictHost.host().x87Control) << mode;
    EXPECT_EQ(zorvanel::test::readFpState().x87Flags(), strictHost.host().x87Flags()) << mode;
  }
  // The last pass left the mode at 0.0, hence the amplitude text.
  EXPECT_TRUE(info(9).starts_with(u"Amplitude ")) << "the calls were made";
}

class PrintLines : public LoadedLibrary {
 protected:
  struct Delivered {
    std::uint8_t result;
    std::u16string text;
    std::uint64_t aux1;
    double aux2;
    std::uint8_t end;
  };

  Delivered print(std::int32_t line, std::uint16_t language, std::int32_t capacity = 200) {
    std::array<char16_t, 200> text;
    text.fill(u'#');
    text[0] = u'\0';
    // Start values that a delivered line replaces: 77 and 3.5 still standing afterwards prove that
    // the module did not touch those outputs.
    Delivered delivered{0xFF, {}, 77, 3.5, 0xFF};
    delivered.result = api.PrintCompo(0, text.data(), capacity, line, language, 0, &delivered.aux1,
                                      &delivered.aux2, &delivered.end);
    delivered.text = textAt(text.data(), text.size());
    return delivered;
  }
};

TEST_F(PrintLines, TwoLinesThenTheEnd) {
  const Delivered first = print(0, 9);
  EXPECT_EQ(first.text, u"Components Zorvanel: Generator of current:");
  const Delivered second = print(1, 9);
  EXPECT_EQ(second.text, utf16(std::string("Zorvanel Kdw V16.0 ") + ZORVANEL_WEB_ADDRESS +
                               " Generateur de courant"));
  for (const Delivered& line : {first, second}) {
    EXPECT_EQ(line.result, 0);
    EXPECT_EQ(line.aux1, 0u);
    EXPECT_EQ(line.aux2, -1.0);
    EXPECT_EQ(line.end, 0);
  }
  for (const std::int32_t past : {2, 3, -1}) {
    const Delivered end = print(past, 9);
    EXPECT_EQ(end.result, 0);
    EXPECT_EQ(end.end, 1) << past;
    EXPECT_EQ(end.text, u"") << "untouched";
    EXPECT_EQ(end.aux1, 77u) << "untouched";
    EXPECT_EQ(end.aux2, 3.5) << "untouched";
  }
}

// A capacity of 11 leaves ten characters and the terminator, "Components"; 9 leaves the eight of
// "Zorvanel".
TEST_F(PrintLines, LineZeroInFrenchAndCutToTheCapacity) {
  EXPECT_EQ(print(0, 12).text, u"Components Zorvanel: Source de courant:");
  EXPECT_EQ(print(0, 12, 11).text, u"Components");
  EXPECT_EQ(print(1, 12, 9).text, u"Zorvanel");
}

}  // namespace
}  // namespace zorvanel::contract
