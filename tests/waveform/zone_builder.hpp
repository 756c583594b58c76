// Parameter zones as the editor and the dialog store them, built up in a line.
#pragma once

#include <cstdint>
#include <cstring>

#include "zorvanel/zorvanel.h"

namespace zorvanel::test {

// A segment formula Y = g*FNC1[FNC2((a*X+b)**e) / FNC3((c*X+d)**f)]+h.
struct Formula {
  double a = 0, b = 0, e = 0, c = 0, d = 0, f = 0, g = 0, h = 0;
  std::int32_t fnc1 = 0, fnc2 = 0, fnc3 = 0;
};

// Y = h (g = 0: nothing else is computed).
inline Formula constantFormula(double h) {
  Formula formula;
  formula.h = h;
  return formula;
}
// Y = slope*X + offset.
inline Formula linearFormula(double slope, double offset) {
  return {.a = slope, .b = 0, .e = 1, .c = 0, .d = 1, .f = 1, .g = 1, .h = offset};
}
// Y = X*X.
inline Formula squareFormula() {
  return {.a = 1, .b = 0, .e = 2, .c = 0, .d = 1, .f = 1, .g = 1};
}

class ZoneBuilder {
 public:
  // A validated, empty time-domain zone: power on, receiver sense, played once, 200 ms.
  ZoneBuilder() {
    std::memset(&zone_, 0, sizeof zone_);
    zone_.Dfnc[ZV_DFNC_POWER] = 1;
    zone_.Dfnc[ZV_DFNC_SENSE] = 1;
    zone_.ResInt = 1e15;
  }

  ZoneBuilder& segment(const Formula& formula, double t1, double t2) {
    const int k = zone_.Ipt / 10;
    const double values[10] = {formula.a, formula.b, formula.e, formula.c, formula.d,
                               formula.f, formula.g, formula.h, t1,        t2};
    std::memcpy(&zone_.Dpt[10 * k], values, sizeof values);
    zone_.Dfnc[3 * k] = formula.fnc1;
    zone_.Dfnc[3 * k + 1] = formula.fnc2;
    zone_.Dfnc[3 * k + 2] = formula.fnc3;
    zone_.Ipt += 10;
    zone_.Ifnc += 3;
    return *this;
  }
  // A point curve as the editor starts it (0 at both ends), every other column empty.
  ZoneBuilder& pointCurve() {
    zone_.Dfnc[ZV_DFNC_KIND] = 1;
    zone_.Ipt = 300;
    for (double& value : zone_.Dpt) value = ZV_MISSING_VALUE;
    zone_.Dpt[0] = 0.0;
    zone_.Dpt[299] = 0.0;
    return *this;
  }
  ZoneBuilder& column(int index, double value) {
    zone_.Dpt[index] = value;
    return *this;
  }
  // What the amplitude and phase dialog stores.
  ZoneBuilder& amplitudePhase(double amplitude, double phase, double frequency) {
    zone_.Dpt[0] = amplitude;
    zone_.Dpt[1] = phase;
    zone_.Dpt[2] = frequency;
    zone_.Dfnc[ZV_DFNC_POWER] = 1;
    return *this;
  }
  ZoneBuilder& timeScale(std::int32_t index) { return slot(ZV_DFNC_TIME_SCALE, index); }
  ZoneBuilder& endless(bool on = true) { return slot(ZV_DFNC_CYCLE, on ? 1 : 0); }
  ZoneBuilder& sense(std::int32_t value) { return slot(ZV_DFNC_SENSE, value); }
  ZoneBuilder& power(std::int32_t value) { return slot(ZV_DFNC_POWER, value); }
  ZoneBuilder& resistance(double ohms) {
    zone_.ResInt = ohms;
    return *this;
  }
  ZoneBuilder& segmentCount(std::int32_t ipt) {
    zone_.Ipt = ipt;
    return *this;
  }

  [[nodiscard]] TZonePar build() const { return zone_; }
  operator TZonePar() const { return zone_; }  // NOLINT: reads as a zone where one is needed

 private:
  ZoneBuilder& slot(int entry, std::int32_t value) {
    zone_.Dfnc[entry] = value;
    return *this;
  }
  TZonePar zone_;
};

}  // namespace zorvanel::test
