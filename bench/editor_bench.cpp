// The editor's full redraw of its screen against the same evaluations as a bare loop.
//
// The redraw is what turning the amplitude knob plots: the segment being entered and the
// 30 stored segments, each over all 301 columns (the most the screen holds), through
// CalFoncY on the window's canvas: evaluation, row, pen, line, readouts. The bare loop
// makes the same 31 x 301 evaluations and rows and only sums the rows.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

#include "UCouElec/fen_cou_elec.hpp"
#include "UCouElec/screen.hpp"
#include "benchmarks.hpp"
#include "counting.hpp"
#include "host/services/library_state.hpp"
#include "testhost/test_host.hpp"
#include "toolkit/display.hpp"
#include "waveform/evaluator.hpp"
#include "waveforms.hpp"

namespace zorvanel::bench {
namespace {

constexpr std::int32_t kAmplitudeIndex = 5;  // 0.1 A per division: the curves stay on the screen
constexpr std::uint16_t kEnglish = 9;

// One editor opened in edit mode on the full-screen mixed zone, its entry a full-screen sine.
struct OpenEditor {
  OpenEditor() : components(1), libraries(1), parameters(23), display(toolkit::makeNoDisplay()) {
    libraryState().storeLanguage(kEnglish);
    parameters[ZV_PARAM_MODE] = 1.0;
    zone = makeFullScreenMixedZone();
    zone.Dfnc[ZV_DFNC_AMPLITUDE] = kAmplitudeIndex;
    zone.Dfnc[ZV_DFNC_TIME_SCALE] = kTimeScaleIndex;
    zone.ResInt = 1e15;  // shown as "0": no number-text call
    record.CreaModif = true;
    record.PA = components.variable();
    record.PD = libraries.variable();
    record.Par = parameters.variable();
    record.Pz = &zone;
    window = std::make_unique<editor::TFenCouElec>(toolkit::application(), &record);
    record.PFenCouElec = window.get();
    const TZonePar sine = makeZone(Waveform::kSine);
    std::copy_n(sine.Dpt, kSegmentValues, record.PPt.begin());
    record.PPt[8] = 0;
    record.PPt[9] = 10;
    record.J1 = sine.Dfnc[0];
    record.J2 = sine.Dfnc[1];
    record.J3 = sine.Dfnc[2];
  }

  // The pending segment first, then the stored ones, as the amplitude knob redraws them.
  void redraw() {
    const std::array<double, 10> entry = record.PPt;
    const std::int32_t j1 = record.J1, j2 = record.J2, j3 = record.J3;
    window->CalFoncY(1);
    const TZonePar& copy = record.PZd;
    for (std::int32_t i = 0, k = 0; i < copy.Ipt; i += kSegmentValues, ++k) {
      std::copy_n(copy.Dpt + i, kSegmentValues, record.PPt.begin());
      record.J1 = copy.Dfnc[3 * k];
      record.J2 = copy.Dfnc[3 * k + 1];
      record.J3 = copy.Dfnc[3 * k + 2];
      window->CalFoncY(1);
    }
    record.PPt = entry;
    record.J1 = j1;
    record.J2 = j2;
    record.J3 = j3;
  }

  // The same evaluations and rows, summed.
  [[nodiscard]] std::int64_t bareLoop() const {
    std::int64_t sum = 0;
    const auto columns = [&](std::span<const double, 10> v, std::int32_t r1, std::int32_t r2,
                             std::int32_t r3) {
      for (std::int32_t i = 0; i <= editor::kScreenRight - editor::kScreenLeft; ++i) {
        const double td = i / editor::kPixelsPerDivision;
        const double yd = waveform::EquaCouElec(r1, r2, r3, v, td).value_or(0.0);
        sum += editor::pixelOf(editor::kZeroRow - editor::kPixelsPerDivision * yd / record.Dy1)
                   .value_or(10000);
      }
    };
    columns(record.PPt, record.J1, record.J2, record.J3);
    const TZonePar& copy = record.PZd;
    for (std::int32_t i = 0, k = 0; i < copy.Ipt; i += kSegmentValues, ++k)
      columns(std::span<const double, 10>(copy.Dpt + i, 10), copy.Dfnc[3 * k], copy.Dfnc[3 * k + 1],
              copy.Dfnc[3 * k + 2]);
    return sum;
  }

  testhost::HostArrayBuffer<AComposant> components;
  testhost::HostArrayBuffer<TabLibDll> libraries;
  testhost::HostArrayBuffer<double> parameters;
  toolkit::DisplayOverride display;
  TZonePar zone{};
  editor::TVarDll record;
  std::unique_ptr<editor::TFenCouElec> window;
};

OpenEditor& openEditor() {
  static OpenEditor instance;
  return instance;
}

}  // namespace

void registerEditorBenchmarks() {
  registerCounted(kEditorRedraw, 1, [] {
    OpenEditor& e = openEditor();
    e.redraw();
    benchmark::DoNotOptimize(e.window->Image1->canvas.picture.pixels.data());
  });
  registerCounted(kEditorBareLoop, 1, [] { benchmark::DoNotOptimize(openEditor().bareLoop()); });
  registerCounted(kEditorKnob, 1, [] {
    OpenEditor& e = openEditor();
    e.window->CurRotaIChange();
    benchmark::DoNotOptimize(e.window->Image1->canvas.picture.pixels.data());
  });
}

}  // namespace zorvanel::bench
