/*
 * Carries out the edit and info commands of zorvanel-host by acting as the host program of the
 * Zorvanel module. Each command checks its arguments and input files first, then calls openHost
 * and works on a one-element component array whose record is to point at a local TZonePar. runEdit
 * lets the module's window, driven by a person or a script, fill that zone and writes it only once
 * it is validated and parses without fault. runInfo prints what the module says of a zone file.
 * Failures found here leave as a ToolError whose exit code tells their kind.
 */
#include "commands.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "arguments.hpp"
#include "output_file.hpp"
#include "testhost/test_host.hpp"
#include "tool_error.hpp"
#include "zone_file.hpp"

#if defined(_WIN32)
#include <windows.h>

#include <io.h>
#include <stdlib.h>
#else
#include <unistd.h>
#endif

namespace zorvanel::hosttool {

namespace {

using testhost::HostSession;

// The folder of this program.
std::filesystem::path programDirectory() {
#if defined(_WIN32)
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  // An empty path stands for failure on both platforms, and modulesFolder then skips the search
  // around the program. A length equal to MAX_PATH means the name was cut off.
  if (length == 0 || length == MAX_PATH) return {};
  return std::filesystem::path(path).parent_path();
#else
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : self.parent_path();
#endif
}

// Where the modules are: ZORVANEL_MODULE_DIR when set; else the module folder of the
// install or of the build tree the tool belongs to, found from the tool's own folder;
// else the current directory, as a host looks.
std::filesystem::path modulesFolder() {
  if (const char* named = std::getenv("ZORVANEL_MODULE_DIR"); named != nullptr && *named != 0)
    return testhost::moduleDirectory();
  const std::filesystem::path program = programDirectory();
  if (!program.empty()) {
    // The installed layout is tried before the build tree, and the first folder that holds the
    // Zorvanel module wins. With the error_code overload of exists, a folder that cannot be
    // examined counts as not found instead of ending the search with an exception.
    for (const char* relative : {ZORVANEL_INSTALLED_MODULE_DIR, ZORVANEL_BUILD_MODULE_DIR}) {
      const std::filesystem::path folder = program / relative;
      std::error_code error;
      if (std::filesystem::exists(folder / testhost::moduleFileName("Zorvanel"), error))
        return folder;
    }
  }
  return testhost::moduleDirectory();
}

// An empty script clears the variable: the library shows its real windows.
void setScriptVariable(const std::filesystem::path& script) {
#if defined(_WIN32)
  // The library reads the variable through the C runtime's wide environment.
  const std::wstring setting = L"ZORVANEL_UI_SCRIPT=" + script.wstring();
  // With nothing after the equals sign _wputenv removes the variable, so an empty script needs no
  // case of its own here.
  if (_wputenv(setting.c_str()) != 0)
#else
  if ((script.empty() ? unsetenv("ZORVANEL_UI_SCRIPT")
                      : setenv("ZORVANEL_UI_SCRIPT", script.c_str(), 1)) != 0)
#endif
    throw ToolError(kExitInternal, "cannot set ZORVANEL_UI_SCRIPT");
}

// A window for a person needs a screen: on Linux, an X display (Windows always has one).
void requireDisplay() {
#if !defined(_WIN32)
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0')
    throw ToolError(kExitUsage,
                    "no display to show the window on (DISPLAY is not set); run edit on an X "
                    "display, or drive the window with a UI script: edit --script FILE --out "
                    "ZONE (docs/UI-SCRIPT.md)");
#endif
}

}  // namespace

// Loads both modules and hands them over; what the library shows the user through the
// host error report goes to standard error.
std::unique_ptr<testhost::HostSession> openHost(std::uint16_t language) {
  std::unique_ptr<testhost::HostSession> host;
  try {
    host = std::make_unique<testhost::HostSession>(language, modulesFolder());
  } catch (const std::exception& error) {
    // A standard exception from loading leaves as a ToolError with kExitLibrary, so callers need
    // no handling of their own and get a non-null host whenever this function returns.
    throw ToolError(kExitLibrary, std::string(error.what()) +
                                      " (ZORVANEL_MODULE_DIR names the directory of the modules)");
  }
  host->window.onMessage = [](const testhost::Message& message) {
    // Messages with another id print nothing. Standard error keeps the report apart from the zone
    // or info text that may be on standard output.
    if (message.id == ZV_MSG_SHOW_ERROR)
      std::fprintf(stderr, "zorvanel-host: the library reports: %s\n",
                   testhost::utf8(message.shownText).c_str());
  };
  return host;
}

// ---- edit -------------------------------------------------------------------------------

int runEdit(int argc, char** argv) {
  const Arguments arguments("edit", argc, argv, 2,
                            {{"script", true},
                             {"out", true},
                             {"zone", true},
                             {"mode", true},
                             {"lang", true},
                             {"help", false}});
  // Comes before the checks below, so that edit --help works without --out.
  if (arguments.has("help")) {
    printEditHelp();
    return kExitOk;
  }
  arguments.expectPositional(0, "");
  // Without a script the window opens for a person, on the display there is.
  const std::optional<std::string> scriptArgument = arguments.text("script");
  // requiredPath refuses an empty --script=, which as an empty path would make setScriptVariable
  // clear the variable and so bring up the real windows.
  const std::filesystem::path script =
      scriptArgument ? arguments.requiredPath("script") : std::filesystem::path();
  const std::filesystem::path out = arguments.requiredPath("out");
  const bool timeDomain = arguments.timeDomainMode();
  const std::uint16_t language = arguments.language();
  if (scriptArgument) {
    // Opened only to find out now whether the script can be read; the handle closes at the end of
    // this block, and the library finds the script through the variable set below.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(openFile(script, false),
                                                               &std::fclose);
    if (!file) throw ToolError(kExitBadInput, "cannot read the script " + displayName(script));
  } else {
    requireDisplay();
  }
  // Declared before host and components and so destroyed after them, since the component record
  // points at it.
  TZonePar zone{};  // a host hands a new source a zone of zeros
  const std::optional<std::string> existing = arguments.text("zone");
  if (existing) zone = readZoneFile(pathFromArgument(*existing));
  OutputFile output(out);

  // Before any window opens: the library's display follows the variable.
  setScriptVariable(script);
  const std::string drivenBy = scriptArgument
                                   ? "see the script's messages above, " + displayName(script)
                                   : "closed by its close box, Escape or Cancel";
  const std::unique_ptr<HostSession> host = openHost(language);
  const testhost::ZorvanelExports& api = host->api;
  testhost::HostArrayBuffer<AComposant> components(1);
  testhost::HostArrayBuffer<double> parameters(31);
  parameters[ZV_PARAM_MODE] = timeDomain ? 1.0 : 0.0;
  bool validated = false;
  if (!existing) {
    if (api.MakeCompo == nullptr)
      throw ToolError(kExitLibrary, "this Zorvanel module cannot place a source (no MakeCompo)");
    validated =
        api.MakeCompo(host->window.handle(), 0, components.variable(), host->libraries.variable(),
                      parameters.variable(), &zone, language) != 0;
  } else {
    if (api.ChangeCompo == nullptr)
      throw ToolError(kExitLibrary, "this Zorvanel module cannot edit a source (no ChangeCompo)");
    // The reset of RLgPtr has to follow linkZone and precede ChangeCompo: it clears whatever
    // linking left there, so a full size found after the call shows a validation.
    testhost::linkZone(components[0], zone);
    // ChangeCompo always answers false; a validation shows in the component record, which
    // gets RLgPtr = 2976 again.
    components[0].RLgPtr = 0;
    api.ChangeCompo(host->window.handle(), 0, 0, components.variable(), host->libraries.variable(),
                    parameters.variable(), language);
    validated = components[0].RLgPtr == sizeof(TZonePar);
  }
  // Thrown before output.write and output.commit are reached.
  if (!validated)
    throw ToolError(kExitNotValidated, "the window closed without being validated (" + drivenBy +
                                           "); " + displayName(out) + " not written");
  // The file is written from the local zone, so the library must have left its result there; with
  // RPtr pointing elsewhere, the bytes written would not be those of the validated component.
  if (components[0].RPtr != reinterpret_cast<std::uintptr_t>(&zone))
    throw ToolError(kExitLibrary, "the validated component is not linked to its zone");
  // parseZone answers with a description of the fault, or an empty text for none. Only that
  // verdict is used: checked is dropped and the bytes of zone itself are written.
  TZonePar checked{};
  if (const std::string fault = parseZone(zoneBytes(zone), checked); !fault.empty())
    throw ToolError(kExitLibrary,
                    "the validated zone " + fault + "; " + displayName(out) + " not written");
  output.write(zoneBytes(zone));
  output.commit();
  // With the zone on standard output, the summary goes to standard error.
  std::fprintf(isStandardOutput(out) ? stderr : stdout,
               "zorvanel-host edit: %s source %s, zone written to %s (%zu bytes)\n",
               timeDomain ? "time-domain" : "amplitude-and-phase", existing ? "edited" : "placed",
               displayName(out).c_str(), kZoneBytes);
  return kExitOk;
}

// ---- info -------------------------------------------------------------------------------

int runInfo(int argc, char** argv) {
  const Arguments arguments("info", argc, argv, 2,
                            {{"mode", true}, {"lang", true}, {"help", false}});
  if (arguments.has("help")) {
    printInfoHelp();
    return kExitOk;
  }
  arguments.expectPositional(1, "a zone file: zorvanel-host info ZONE");
  const bool timeDomain = arguments.timeDomainMode();
  const std::uint16_t language = arguments.language();
  const std::filesystem::path zonePath = pathFromArgument(arguments.positional()[0]);
  TZonePar zone = readZoneFile(zonePath);
  // The hint is only a warning; the zone is still shown in the mode asked for, or in time-domain
  // mode without --mode.
  if (const std::string hint = otherModeHint(zone, timeDomain); !hint.empty())
    std::fprintf(stderr, "zorvanel-host: warning: %s: %s\n", displayName(zonePath).c_str(),
                 hint.c_str());
  const std::unique_ptr<HostSession> host = openHost(language);
  const testhost::ZorvanelExports& api = host->api;
  if (api.InfoCompo == nullptr || api.PrintCompo == nullptr)
    throw ToolError(kExitLibrary, "the Zorvanel module lacks InfoCompo or PrintCompo");
  testhost::HostArrayBuffer<AComposant> components(1);
  testhost::linkZone(components[0], zone);
  testhost::HostArrayBuffer<double> parameters(31);
  parameters[ZV_PARAM_MODE] = timeDomain ? 1.0 : 0.0;

  std::u16string text(ZV_LENT_BUFFER_UNITS, u'\0');
  // The capacity counts 16-bit units, not bytes, since text holds char16_t.
  const auto capacity = static_cast<std::int32_t>(text.size());
  api.InfoCompo(0, 0, 0, components.variable(), 0, parameters.variable(), text.data(), capacity,
                language);
  std::printf("Info: %s\n", testhost::utf8(testhost::textAt(text.data(), text.size())).c_str());
  for (std::int32_t line = 0;; ++line) {
    std::uint64_t aux1 = 0;
    double aux2 = 0;
    std::uint8_t end = 0;
    // Cleared before each call so that a short line cannot carry the tail of a longer one before
    // it.
    text.assign(text.size(), u'\0');
    api.PrintCompo(0, text.data(), capacity, line, language, 0, &aux1, &aux2, &end);
    if (end != 0) break;
    std::printf("Print line %d: %s\n", line,
                testhost::utf8(testhost::textAt(text.data(), text.size())).c_str());
  }
  return kExitOk;
}

}  // namespace zorvanel::hosttool
