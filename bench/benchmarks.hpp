// The benchmarks of zorvanel_bench and the names the summary finds them by.
//
// Names: "evaluator/<waveform>/<variant>" and "CalCompo/<waveform>/<variant>", the
// waveform keys of waveforms.hpp.
#pragma once

#include <filesystem>

namespace zorvanel::bench {

inline constexpr const char* kEvaluator = "EquaCouElec";
inline constexpr const char* kInline = "inline";
inline constexpr const char* kMuparser = "muparser";
inline constexpr const char* kModule = "module";
inline constexpr const char* kLockedFloor = "locked_floor";
inline constexpr const char* kBound = "bound";

void registerEvaluatorBenchmarks();
// Loads the module from `moduleDirectory`; when it cannot, the CalCompo benchmarks are
// registered all the same and report why they did not run.
void registerExportBenchmarks(const std::filesystem::path& moduleDirectory);

}  // namespace zorvanel::bench
