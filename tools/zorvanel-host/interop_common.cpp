/*
 * Small stateless helpers that turn numbers, files and names into strings for the commands. File
 * reading is bounded by the caller's byte limit. What is refused leaves as a ToolError carrying
 * its exit code: bad input for a file, usage for a name.
 */
#include "interop_common.hpp"

#include <cctype>
#include <cstdio>
#include <memory>
#include <system_error>

#include "output_file.hpp"
#include "tool_error.hpp"
#include "waveform_export.hpp"

namespace zorvanel::hosttool {

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

std::string readText(const std::filesystem::path& path, const char* what, std::size_t maxBytes) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(openFile(path, false), &std::fclose);
  if (!file)
    throw ToolError(kExitBadInput,
                    std::string("cannot open the ") + what + " " + displayName(path));
  // With an error code file_size does not throw: where no size can be had, the check below is
  // skipped and the read loop enforces the limit alone.
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  const auto tooLarge = [&] {
    return ToolError(kExitBadInput, std::string("the ") + what + " " + displayName(path) +
                                        " is larger than " + std::to_string(maxBytes) + " bytes");
  };
  if (!error && size > maxBytes) throw tooLarge();
  std::string text;
  char buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;) {
    // A file that grows while it is read, or one without a size (a pipe), stops here too.
    if (text.size() + n > maxBytes) throw tooLarge();
    text.append(buffer, n);
  }
  // fread returns 0 both at the end and on failure, so ferror has to tell a complete text from a
  // truncated one.
  if (std::ferror(file.get()) != 0)
    throw ToolError(kExitBadInput,
                    std::string("cannot read the ") + what + " " + displayName(path));
  return text;
}

std::string lowered(std::string text) {
  // tolower is undefined for negative values, which bytes above 127 become where char is signed.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string checkedName(const std::string& name, const char* option) {
  if (!isSafeSpiceName(name))
    throw ToolError(kExitUsage, std::string(option) + " " + name +
                                    ": a SPICE name is letters, digits and underscores only");
  return name;
}

}  // namespace zorvanel::hosttool
