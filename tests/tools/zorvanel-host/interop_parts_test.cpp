// The parts of export, import and ngspice that need no module: the netlist reader, the
// SPICE statements and their values, the breakpoints of a pass and the SIN form of a zone.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "interop_common.hpp"
#include "ngspice_netlist.hpp"
#include "spice_sources.hpp"
#include "tests/support/temporary_directory.hpp"
#include "tool_error.hpp"
#include "waveform_export.hpp"

namespace zorvanel::hosttool {
namespace {

TEST(ReadText, AFileLargerThanItsLimitIsRefusedBeforeItIsRead) {
  const testsupport::TemporaryDirectory directory("zorvanel-read-text-limit");
  const std::filesystem::path path = directory / "table.txt";
  std::ofstream(path, std::ios::binary) << std::string(2048, 'x');
  // A file of exactly the limit is still read; one byte less in the limit refuses it.
  EXPECT_EQ(readText(path, "table", 2048).size(), 2048u);
  try {
    (void)readText(path, "table", 2047);
    ADD_FAILURE() << "read past its limit";
  } catch (const ToolError& error) {
    EXPECT_EQ(error.code(), kExitBadInput);
    EXPECT_NE(std::string(error.what()).find("is larger than"), std::string::npos);
  }
  std::filesystem::remove(path);
}

TEST(Netlist, ElementsJoinTheirNodesOutsideSubcircuitsAndControlBlocks) {
  const std::vector<std::string> lines = netlistLines(
      "title\r\nIa 0 1 dc 0 external\n* a comment\nR1 10 2 100 ; inline\n+ tc=0\nC1 2 0 10u\n"
      ".subckt amp in out\nR9 in out 1\n.ends\nX1 2 3 amp\nQ1 3 2 0 npn\n.control\nrun\n.endc\n"
      ".tran 1e-5 10m\n.end\n");
  const std::vector<NetlistElement> elements = netlistElements(lines);
  ASSERT_EQ(elements.size(), 5u);
  EXPECT_EQ(elements[1].name, "r1");
  EXPECT_EQ(elements[1].nodes, (std::vector<std::string>{"10", "2"}));
  EXPECT_EQ(elements[3].name, "x1");
  // The last word of an X line names the subcircuit and is not a node.
  EXPECT_EQ(elements[3].nodes, (std::vector<std::string>{"2", "3"}));
  const auto single = singleConnectionNodes(elements);
  ASSERT_EQ(single.size(), 2u);  // 1 (Ia only) and 10 (R1 only); 3 has X1 and Q1
  EXPECT_EQ(single[0].first, "1");
  EXPECT_EQ(single[1].first, "10");
  EXPECT_EQ(single[1].second->line, 3u);
  EXPECT_EQ(linesOfNode(elements, "2"), (std::vector<std::size_t>{3, 5, 9, 10}));
  const auto externals = externalSources(elements, lines);
  ASSERT_EQ(externals.size(), 1u);
  // The first node on the line is the plus node. The sources are found by their names in lower
  // case.
  EXPECT_EQ(externals.at("ia").plus, "0");
  EXPECT_EQ(externals.at("ia").minus, "1");
  const std::optional<TranLine> tran = tranLine(lines);
  ASSERT_TRUE(tran);
  EXPECT_EQ(tran->line, 14u);
  EXPECT_DOUBLE_EQ(tran->stop, 10e-3);
  // tmax absent: the smaller of tstep and a fiftieth of the span.
  EXPECT_DOUBLE_EQ(ngspiceMinimumBreak(*tran), 5e-5 * 1e-5);
  // A fiftieth of 1e-4 is 2e-6, smaller than the step of 1e-5, so it decides.
  EXPECT_DOUBLE_EQ(ngspiceMinimumBreak({0, 1e-5, 1e-4, 0, 0}), 5e-5 * 2e-6);
  // Here tmax is given as 1e-7 and is used as it stands: 5e-5 * 1e-7 = 5e-12.
  EXPECT_DOUBLE_EQ(ngspiceMinimumBreak({0, 1e-5, 1, 0, 1e-7}), 5e-12);
}

// The args are the numbers written in the statement; the parsed source may hold more after them.
struct StatementCase {
  const char* statement;
  const char* form;
  std::vector<double> args;
};

TEST(SpiceStatement, FormsAndTheirNumbersFromALineOrAlone) {
  // clang-format off
  const StatementCase cases[] = {
      {"PULSE(0 1 1m 10u 10u 2m 5m)",        "PULSE", {0, 1, 1e-3, 10e-6, 10e-6, 2e-3, 5e-3}},
      {"I1 1 0 dc 0 sin(0, 2, 50k)",         "SIN",   {0, 2, 50e3}},
      {"Vx a b EXP 0 1 0.5m 1m 2m 1m",       "EXP",   {0, 1, 0.5e-3, 1e-3, 2e-3, 1e-3}},
      {"Isin 1 0 PULSE(-1 1 0 1u 1u 1m 2m)", "PULSE", {-1, 1, 0, 1e-6, 1e-6, 1e-3, 2e-3}},
  };
  // clang-format on
  for (const StatementCase& c : cases) {
    SCOPED_TRACE(c.statement);
    const SpiceSource source = parseSpiceSource(c.statement);
    EXPECT_EQ(source.form, c.form);
    // An assertion, because the loop below would read past the end of a shorter list.
    ASSERT_GE(source.args.size(), c.args.size());
    for (std::size_t i = 0; i < c.args.size(); ++i) EXPECT_DOUBLE_EQ(source.args[i], c.args[i]);
  }
  // The delay is kept apart from the points: the second point stays at 1 ms and is not moved to 2
  // ms.
  const SpiceSource pwl = parseSpiceSource("PWL(0 0 1m 1 2m 0) td=1m r=0");
  ASSERT_EQ(pwl.pwl.size(), 3u);
  EXPECT_DOUBLE_EQ(pwl.pwl[1].t, 1e-3);
  EXPECT_EQ(pwl.repeat, 0.0);
  EXPECT_DOUBLE_EQ(pwl.delay, 1e-3);
}

TEST(SpiceStatement, RefusedWithTheReason) {
  // In order: no waveform, too few numbers, a time without its value, times that run backwards, a
  // missing bracket, a word in place of a number and an unknown parameter.
  for (const char* bad : {"DC 1", "SIN(0 1)", "PWL(0 0 1m)", "PWL(1m 0 0 1)", "SIN(0 1 50",
                          "PULSE(0 1 x)", "SIN(0 1 50 k=1)"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW((void)parseSpiceSource(bad), ToolError);
  }
}

TEST(SpiceStatement, ZerosNgspiceTakesFromItsStepAreNamedOrFilled) {
  // Without a step the zero stays and its parameter is named, so that the caller can tell the
  // user. With a step, as below, the zero is replaced and no name is left.
  const SpiceSource named = parseSpiceSource("EXP(0 1 0 1m 2m 1m)");
  EXPECT_EQ(named.defaulted, "td1");
  EXPECT_EQ(named.args[2], 0);
  const SpiceSource filled = parseSpiceSource("EXP(0 1 0 1m 2m 1m)", 2e-5);
  EXPECT_TRUE(filled.defaulted.empty());
  EXPECT_DOUBLE_EQ(filled.args[2], 2e-5);
  // Rise and fall are both 0 and each takes the step.
  const SpiceSource pulse = parseSpiceSource("PULSE(0 1 0 0 0 1m 2m)", 1e-6);
  EXPECT_DOUBLE_EQ(pulse.args[3], 1e-6);
  EXPECT_DOUBLE_EQ(pulse.args[4], 1e-6);
}

TEST(SpiceStatement, ValuesFollowNgspicesFormulas) {
  const SpiceSource pulse = parseSpiceSource("PULSE(0 1 1m 10u 10u 2m 5m)");
  EXPECT_EQ(spiceSourceValue(pulse, 0.5e-3), 0);
  // 5 us into a rise of 10 us is half way from 0 to 1.
  EXPECT_NEAR(spiceSourceValue(pulse, 1.005e-3), 0.5, 1e-12);
  EXPECT_EQ(spiceSourceValue(pulse, 2e-3), 1);
  EXPECT_NEAR(spiceSourceValue(pulse, 5e-3 + 1.005e-3), 0.5, 1e-9);  // the next period
  const SpiceSource sine = parseSpiceSource("SIN(0.5 2 50 1m 0 90)");
  EXPECT_DOUBLE_EQ(spiceSourceValue(sine, 0.5e-3), 2.5);  // before the delay: vo + va sin(phase)
  // 5 ms after the delay is a quarter of the 20 ms period. With the phase of 90 degrees the angle
  // is 180, so the sine is 0 and the offset of 0.5 is left.
  EXPECT_NEAR(spiceSourceValue(sine, 1e-3 + 5e-3), 0.5, 1e-12);
  const SpiceSource pwl = parseSpiceSource("PWL(0 0 1m 1 2m 0) r=0");
  // The points repeat from time 0 with a period of 2 ms, so 2.5 ms is 0.5 ms into the second
  // round, half way up the first slope.
  EXPECT_DOUBLE_EQ(spiceSourceValue(pwl, 2.5e-3), 0.5);
  const SpiceSource once = parseSpiceSource("PWL(0 0 1m 1 2m 0.5)");
  EXPECT_DOUBLE_EQ(spiceSourceValue(once, 7e-3), 0.5);  // the last value held
}

TEST(SpiceStatement, APulseBecomesItsStraightPiecesAtTheScaleOfItsPeriod) {
  const SpiceZone z = zoneOfSpiceSource(parseSpiceSource("PULSE(0 1 1m 10u 10u 2m 5m)"),
                                        std::nullopt, std::nullopt);
  EXPECT_TRUE(z.exact);
  EXPECT_EQ(z.segments, 5);                       // the delay, rise, top, fall, the rest
  EXPECT_EQ(z.zone.Dfnc[ZV_DFNC_TIME_SCALE], 8);  // 0.5 ms a division: a pass of 5 ms
  EXPECT_EQ(z.zone.Dfnc[ZV_DFNC_CYCLE], 1);
  // Five segments, with ten values and three function entries for each.
  EXPECT_EQ(z.zone.Ipt, 50);
  EXPECT_EQ(z.zone.Ifnc, 15);
  EXPECT_DOUBLE_EQ(z.zone.Dpt[9], 2);  // the delay ends at 2 divisions
  // The rise takes 10 us, which is 0.02 of a 0.5 ms division, after the 2 divisions of the delay.
  EXPECT_DOUBLE_EQ(z.zone.Dpt[10 + 9], 2.02);
  // Compared exactly, because a last piece that ended a hair early would leave a gap before the
  // next pass.
  EXPECT_EQ(z.zone.Dpt[4 * 10 + 9], 10);  // the last piece reaches the pass's end
}

// A square wave of 1 A and -1 A over a pass of 10 ms.
TEST(Breakpoints, EveryJumpIsFramedAndEveryCornerKept) {
  TZonePar zone{};
  zone.Dfnc[ZV_DFNC_POWER] = 1;
  zone.Dfnc[ZV_DFNC_CYCLE] = 1;
  zone.Dfnc[ZV_DFNC_TIME_SCALE] = 7;
  zone.Ipt = 20;
  zone.Ifnc = 6;
  // The two segments end at 5 and 10 divisions of 1 ms. These ends are the places where a jump or
  // a corner is looked for.
  zone.Dpt[9] = 5;
  zone.Dpt[19] = 10;
  const PassShape shape = passShape(zone);
  // At 5 ms the curve still has its old value, and fmod starts it again at 10 ms, so the end of
  // the pass is a jump as well.
  const CurrentAt square = [](double t) { return std::fmod(t, 10e-3) <= 5e-3 ? 1.0 : -1.0; };
  const double w = 1e-9;
  const std::vector<double> times = breakpointTimes(shape, square, w, 1e-9);
  // Each jump has a time w before it, one on it and one w after it. The jump at the pass's end has
  // its later time at w, the start of the pass, so nothing lies beyond 10 ms.
  const std::vector<double> expected{w, 5e-3 - w, 5e-3, 5e-3 + w, 10e-3 - w, 10e-3};
  ASSERT_EQ(times.size(), expected.size());
  for (std::size_t i = 0; i < times.size(); ++i) EXPECT_DOUBLE_EQ(times[i], expected[i]);
  // A triangle bends without a jump: its corners alone.
  const CurrentAt triangle = [](double t) { return t <= 5e-3 ? t : 10e-3 - t; };
  EXPECT_EQ(breakpointTimes(shape, triangle, w, 1e-9), (std::vector<double>{5e-3, 10e-3}));
}

TEST(Breakpoints, APointCurveColumnCountsOnlyWhereTheSlopeChanges) {
  TZonePar zone{};
  zone.Dfnc[ZV_DFNC_POWER] = 1;
  zone.Dfnc[ZV_DFNC_TIME_SCALE] = 7;
  zone.Dfnc[ZV_DFNC_KIND] = 1;
  zone.Ipt = 300;
  // Columns that keep 10000 hold no point and give no corner, which is why the shape has three
  // corners and not 300.
  for (double& v : zone.Dpt) v = 10000;
  zone.Dpt[0] = 0;
  for (const int i : {30, 60, 90}) zone.Dpt[i] = 1;
  const PassShape shape = passShape(zone);
  ASSERT_EQ(shape.corners.size(), 3u);
  // 0 A to 1 A at column 30, flat to column 90, back to 0 A at the pass's end.
  const CurrentAt curve = [](double t) {
    // Thirty columns are 1 ms, so column 60 lies at 2 ms on the flat part. The slope is the same
    // on both sides of it, and it drops out of the times below.
    return t <= 1e-3 ? t / 1e-3 : (t <= 3e-3 ? 1.0 : 1 - (t - 3e-3) / 7e-3);
  };
  const std::vector<double> times = breakpointTimes(shape, curve, 1e-9, 1e-9);
  ASSERT_EQ(times.size(), 3u);
  EXPECT_NEAR(times[0], 1e-3, 1e-15);
  EXPECT_NEAR(times[1], 3e-3, 1e-15);
  EXPECT_EQ(times[2], 10e-3);
}

TEST(SineForm, AZoneOfOneSineAPassIsSinAndAnyOtherIsNot) {
  TZonePar zone{};
  zone.Dfnc[ZV_DFNC_POWER] = 1;
  zone.Dfnc[ZV_DFNC_SENSE] = -1;
  zone.Dfnc[ZV_DFNC_CYCLE] = 1;
  zone.Dfnc[ZV_DFNC_TIME_SCALE] = 6;  // 2 ms a division
  zone.Ipt = 10;
  zone.Ifnc = 3;
  // One full turn over the 10 divisions of the pass, which last 20 ms and so give 50 Hz.
  const double a = 2 * std::numbers::pi / 10;
  // The second value is the phase, a quarter turn, the seventh the amplitude and the eighth the
  // offset. The last one ends the segment at 10 divisions.
  const double v[10] = {a, std::numbers::pi / 2, 1, 0, 0, 0, 2, 0.5, 0, 10};
  std::copy(v, v + 10, zone.Dpt);
  zone.Dfnc[1] = ZV_FNC_SIN;
  const std::optional<SineForm> sine = sineForm(zone);
  ASSERT_TRUE(sine);
  // The sense of -1 turns the sign of the offset and of the amplitude, while the phase stays at 90
  // degrees.
  EXPECT_DOUBLE_EQ(sine->offset, -0.5);
  EXPECT_DOUBLE_EQ(sine->amplitude, -2);
  EXPECT_NEAR(sine->frequency, 50, 1e-9);
  EXPECT_DOUBLE_EQ(sine->phaseDegrees, 90);
  EXPECT_EQ(sinSourceLine("zv", "1", "0", *sine).substr(0, 22), "Izv 1 0 SIN(-0.5 -2 50");
  zone.Dpt[0] = a * 1.5;  // a period and a half a pass: a jump at each pass's end
  EXPECT_FALSE(sineForm(zone));
  // Puts the good period back, so that the refusal below comes from the cycle setting alone.
  zone.Dpt[0] = a;
  zone.Dfnc[ZV_DFNC_CYCLE] = 0;  // played once: SIN would go on
  EXPECT_FALSE(sineForm(zone));
}

}  // namespace
}  // namespace zorvanel::hosttool
