// The benchmarks of zorvanel_bench and the names the summary finds them by.
//
// Names: "evaluator/<waveform>/<variant>" and "CalCompo/<waveform>/<variant>", the
// waveform keys of waveforms.hpp; "editor/<what>" for the editor's screen.
#pragma once

#include <filesystem>

namespace zorvanel::bench {

inline constexpr const char* kEvaluator = "EquaCouElec";
inline constexpr const char* kInline = "inline";
inline constexpr const char* kMuparser = "muparser";
inline constexpr const char* kModule = "module";
inline constexpr const char* kLockedFloor = "locked_floor";
inline constexpr const char* kBound = "bound";

// The editor's screen: 31 segments over all 301 columns through CalFoncY, the same
// evaluations as a bare loop, and the amplitude knob's whole handler (picture reload too).
inline constexpr const char* kEditorRedraw = "editor/redraw_31x301/CalFoncY";
inline constexpr const char* kEditorBareLoop = "editor/redraw_31x301/bare_loop";
inline constexpr const char* kEditorKnob = "editor/redraw_31x301/CurRotaIChange";

// zorvanel-host simulate's loop over 10^6 steps, CSV writing left out, against the same
// number of bare calls: CalCompo and CalOpera (what the loop calls), CalCompo alone.
inline constexpr const char* kHostToolSimulate = "host_tool/1e6_steps/simulate_loop";
inline constexpr const char* kHostToolCalls = "host_tool/1e6_steps/CalCompo+CalOpera";
inline constexpr const char* kHostToolCalCompo = "host_tool/1e6_steps/CalCompo";

// zorvanel-host simulate whole over 10^6 steps: with its CSV, with its CSV and its PNG, and
// the bare CalCompo + CalOpera calls beside them; timed by the wall clock (names ending in
// "/wall"), as the CSV is formatted on other threads than the calls.
inline constexpr const char* kSimulateCsv = "host_tool/1e6_steps/simulate_csv/wall";
inline constexpr const char* kSimulateCsvPng = "host_tool/1e6_steps/simulate_csv_png/wall";
inline constexpr const char* kSimulateBareCalls = "host_tool/1e6_steps/bare_calls/wall";
void registerSimulateCsvBenchmarks(const std::filesystem::path& moduleDirectory);

void registerEvaluatorBenchmarks();
void registerEditorBenchmarks();
// Loads the module from `moduleDirectory`; when it cannot, the CalCompo benchmarks are
// registered all the same and report why they did not run.
void registerExportBenchmarks(const std::filesystem::path& moduleDirectory);
void registerHostToolBenchmarks(const std::filesystem::path& moduleDirectory);

}  // namespace zorvanel::bench
