// The editor draws a hand-made zone for a host that unmasks floating-point exceptions:
// whatever a coefficient or a point holds, opening and redrawing the screen never trap,
// and the host gets its floating-point state back as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "testhost/fp_state.hpp"
#include "tests/UCouElec/editor_fixture.hpp"

namespace zorvanel::editor::test {
namespace {

using zorvanel::test::FpState;
using zorvanel::test::readFpState;
using zorvanel::test::UnmaskedHostFaults;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// One segment over the whole pass that evaluates to a finite value (a sine), so that each
// hostile value put in place of one coefficient is what makes the column fault.
TZonePar sineWith(int coefficient, double value) {
  TZonePar zone{};
  //                                  a    b  e  c  d  f  g  h  T1 T2
  std::array<double, 10> values = {0.5, 0, 1, 0, 1, 1, 1, 0, 0, 10};
  values[static_cast<std::size_t>(coefficient)] = value;
  std::copy(values.begin(), values.end(), zone.Dpt);
  zone.Dfnc[0] = ZV_FNC_SIN;
  zone.Ipt = 10;
  zone.Ifnc = 3;
  zone.Dfnc[ZV_DFNC_POWER] = 1;
  zone.Dfnc[ZV_DFNC_SENSE] = 1;
  zone.Dfnc[ZV_DFNC_AMPLITUDE] = 14;  // the finest scale: rows far off the screen
  zone.ResInt = 1e15;
  return zone;
}

TZonePar pointCurveWith(double value) {
  TZonePar zone{};
  std::fill(std::begin(zone.Dpt), std::end(zone.Dpt), ZV_MISSING_VALUE);
  zone.Dpt[50] = value;
  zone.Dpt[51] = 1.0;
  zone.Dpt[200] = -value;
  zone.Ipt = 300;
  zone.Dfnc[ZV_DFNC_KIND] = 1;
  zone.Dfnc[ZV_DFNC_SENSE] = 1;
  zone.ResInt = 47;
  return zone;
}

class HostileDrawing : public EditorWindow {
 protected:
  // Opens the editor in edit mode on `hostile` for a host with faults unmasked (the
  // opening draws the zone), turns the amplitude knob through every scale where it can be
  // turned (a full redraw each; a point curve keeps it disabled) and closes.
  void openAndRedraw(const TZonePar& hostile, bool turnKnob) {
    zone = hostile;
    linkZone(components[0], zone);
    screen->expectModal([&](toolkit::ModalSession& s) {
      if (!turnKnob) return;
      for (int position = 0; position <= 100; position += 7)
        EXPECT_EQ(s.turn("CurRotaI", position), toolkit::EventStatus::Done);
    });
    const UnmaskedHostFaults host;
    ChangeCompo(window.handle(), 0, 0, components.variable(), libraries.variable(),
                parameters.variable(), kFrench);
    after = readFpState();
    expected = host.host();
  }

  FpState after{};
  FpState expected{};
};

TEST_F(HostileDrawing, NoCoefficientTrapsOrLeavesAFlag) {
  const char* names[] = {"a", "b", "e", "c", "d", "f", "g", "h"};
  for (int coefficient = 0; coefficient < 8; ++coefficient) {
    for (const double value : {kNaN, kInf, -kInf, 1e308, -1e308}) {
      SCOPED_TRACE(std::string(names[coefficient]) + " = " + std::to_string(value));
      openAndRedraw(sineWith(coefficient, value), true);
      EXPECT_EQ(screen->pendingSessions(), 0u);
      EXPECT_TRUE(after == expected)
          << std::hex << "mxcsr " << after.mxcsr << " expected " << expected.mxcsr
          << ", x87 status " << after.x87Status << " expected " << expected.x87Status;
    }
  }
}

TEST_F(HostileDrawing, NoPointOfACurveTrapsOrLeavesAFlag) {
  for (const double value : {kNaN, kInf, -kInf, 1e308, 3e9, -3e9}) {
    SCOPED_TRACE(value);
    openAndRedraw(pointCurveWith(value), false);
    EXPECT_EQ(screen->pendingSessions(), 0u);
    EXPECT_TRUE(after == expected)
        << std::hex << "mxcsr " << after.mxcsr << " expected " << expected.mxcsr;
  }
}

}  // namespace
}  // namespace zorvanel::editor::test
