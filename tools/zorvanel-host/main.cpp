// zorvanel-host: a host program for the Zorvanel current source (see --help).
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "commands.hpp"
#include "tool_error.hpp"

#if defined(_WIN32)
#include <windows.h>

#include <shellapi.h>

#include "platform/unicode.hpp"
#endif

using namespace zorvanel::hosttool;

namespace {

// Picks the command by argv[1] and hands on the whole argument vector, so a command still sees the
// program name and its own name in front. Its result becomes the exit code; failures leave as
// exceptions for main to print.
int run(int argc, char** argv) {
  const std::string_view command = argc > 1 ? argv[1] : "";
  if (command == "edit") return runEdit(argc, argv);
  if (command == "simulate") return runSimulate(argc, argv);
  if (command == "info") return runInfo(argc, argv);
  if (command == "export") return runExport(argc, argv);
  if (command == "import") return runImport(argc, argv);
  if (command == "ngspice") return runNgspice(argc, argv);
  if (command == "--help" || command == "-h" || command == "help") {
    printHelp();
    return kExitOk;
  }
  if (command.empty()) throw ToolError(kExitUsage, "no command (see zorvanel-host --help)");
  throw ToolError(
      kExitUsage,
      "unknown command " + std::string(command) +
          " (edit, simulate, info, export, import or ngspice; see zorvanel-host --help)");
}

}  // namespace

int main(int argc, char** argv) {
#if defined(_WIN32)
  // The arguments as UTF-8, whatever the code page: file names may hold any character.
  int wideCount = 0;
  // The result is one allocated block, released with LocalFree once the texts are copied. On
  // failure it is null, the loop does not run, and main goes on with the argc and argv it was
  // given.
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &wideCount);
  std::vector<std::string> utf8Arguments;
  for (int i = 0; wide != nullptr && i < wideCount; ++i)
    utf8Arguments.push_back(zorvanel::platform::toUtf8(
        std::u16string_view(reinterpret_cast<const char16_t*>(wide[i]))));
  if (wide != nullptr) LocalFree(wide);
  // Pointers are taken after the last push_back, since a growing vector moves its strings and
  // would leave earlier pointers dangling.
  std::vector<char*> pointers;
  for (std::string& argument : utf8Arguments) pointers.push_back(argument.data());
  if (!pointers.empty()) {
    argc = static_cast<int>(pointers.size());
    argv = pointers.data();
  }
  SetConsoleOutputCP(CP_UTF8);
#endif
  try {
    const int code = run(argc, argv);
    std::fflush(stdout);
    return code;
  } catch (const ToolError& error) {
    // Standard output is flushed first so that what a command already printed comes before the
    // error message when both streams share a destination.
    std::fflush(stdout);
    std::fprintf(stderr, "zorvanel-host: %s\n", error.what());
    return error.code();
  } catch (const std::exception& error) {
    std::fflush(stdout);
    std::fprintf(stderr, "zorvanel-host: unexpected failure: %s\n", error.what());
    return kExitInternal;
  }
}
