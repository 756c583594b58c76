// Helpers the export, import and ngspice commands share.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace zorvanel::hosttool {

// CalCompo's step, unused at a sampling factor of 1 but handed over as a host would.
inline constexpr double kHostStep = 1e-9;

// Six significant digits, for the summaries.
[[nodiscard]] std::string number(double value);

// The whole file; a file larger than `maxBytes` is refused before anything is read.
[[nodiscard]] std::string readText(const std::filesystem::path& path, const char* what,
                                   std::size_t maxBytes);

[[nodiscard]] std::string lowered(std::string text);

// `name` when it is a safe SPICE name, else a usage error naming `option`.
[[nodiscard]] std::string checkedName(const std::string& name, const char* option);

}  // namespace zorvanel::hosttool
