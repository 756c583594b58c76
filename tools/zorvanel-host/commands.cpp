#include "commands.hpp"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "arguments.hpp"
#include "csv_row.hpp"
#include "output_file.hpp"
#include "plot.hpp"
#include "simulation.hpp"
#include "testhost/test_host.hpp"
#include "tool_error.hpp"
#include "waveform/scales.hpp"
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
  if (length == 0 || length == MAX_PATH) return {};
  return std::filesystem::path(path).parent_path();
#else
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : self.parent_path();
#endif
}

// Where the modules are: ZORVANEL_MODULE_DIR when set; else, for an installed tool, the
// module folder of the same install; else the current directory, as a host looks.
std::filesystem::path modulesFolder() {
  if (const char* named = std::getenv("ZORVANEL_MODULE_DIR"); named != nullptr && *named != 0)
    return testhost::moduleDirectory();
  const std::filesystem::path program = programDirectory();
  if (!program.empty()) {
    const std::filesystem::path installed = program / ZORVANEL_INSTALLED_MODULE_DIR;
    std::error_code error;
    if (std::filesystem::exists(installed / testhost::moduleFileName("Zorvanel"), error))
      return installed;
  }
  return testhost::moduleDirectory();
}

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

bool stderrIsTerminal() {
#if defined(_WIN32)
  return _isatty(_fileno(stderr)) != 0;
#else
  return isatty(STDERR_FILENO) != 0;
#endif
}

// An empty script clears the variable: the library shows its real windows.
void setScriptVariable(const std::filesystem::path& script) {
#if defined(_WIN32)
  // The library reads the variable through the C runtime's wide environment.
  const std::wstring setting = L"ZORVANEL_UI_SCRIPT=" + script.wstring();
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
    throw ToolError(kExitLibrary, std::string(error.what()) +
                                      " (ZORVANEL_MODULE_DIR names the directory of the modules)");
  }
  host->window.onMessage = [](const testhost::Message& message) {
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
  if (arguments.has("help")) {
    printEditHelp();
    return kExitOk;
  }
  arguments.expectPositional(0, "");
  // Without a script the window opens for a person, on the display there is.
  const std::optional<std::string> scriptArgument = arguments.text("script");
  const std::filesystem::path script =
      scriptArgument ? arguments.requiredPath("script") : std::filesystem::path();
  const std::filesystem::path out = arguments.requiredPath("out");
  const bool timeDomain = arguments.timeDomainMode();
  const std::uint16_t language = arguments.language();
  if (scriptArgument) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(openFile(script, false),
                                                               &std::fclose);
    if (!file) throw ToolError(kExitBadInput, "cannot read the script " + displayName(script));
  } else {
    requireDisplay();
  }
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
    testhost::linkZone(components[0], zone);
    // ChangeCompo always answers false; a validation shows in the component record, which
    // gets RLgPtr = 2976 again.
    components[0].RLgPtr = 0;
    api.ChangeCompo(host->window.handle(), 0, 0, components.variable(), host->libraries.variable(),
                    parameters.variable(), language);
    validated = components[0].RLgPtr == sizeof(TZonePar);
  }
  if (!validated)
    throw ToolError(kExitNotValidated, "the window closed without being validated (" + drivenBy +
                                           "); " + displayName(out) + " not written");
  if (components[0].RPtr != reinterpret_cast<std::uintptr_t>(&zone))
    throw ToolError(kExitLibrary, "the validated component is not linked to its zone");
  TZonePar checked{};
  if (const std::string fault = parseZone(zoneBytes(zone), checked); !fault.empty())
    throw ToolError(kExitLibrary,
                    "the validated zone " + fault + "; " + displayName(out) + " not written");
  output.write(zoneBytes(zone));
  output.commit();
  std::printf("zorvanel-host edit: %s source %s, zone written to %s (%zu bytes)\n",
              timeDomain ? "time-domain" : "amplitude-and-phase", existing ? "edited" : "placed",
              displayName(out).c_str(), kZoneBytes);
  return kExitOk;
}

// ---- simulate ---------------------------------------------------------------------------

int runSimulate(int argc, char** argv) {
  const Arguments arguments("simulate", argc, argv, 2,
                            {{"t-end", true},
                             {"step", true},
                             {"m", true},
                             {"mode", true},
                             {"load", true},
                             {"csv", true},
                             {"png", true},
                             {"lang", true},
                             {"progress", false},
                             {"help", false}});
  if (arguments.has("help")) {
    printSimulateHelp();
    return kExitOk;
  }
  arguments.expectPositional(1, "a zone file: zorvanel-host simulate ZONE --t-end T ...");
  const std::filesystem::path zonePath = pathFromArgument(arguments.positional()[0]);
  SimulationOptions options;
  options.timeDomain = arguments.timeDomainMode();
  options.language = arguments.language();
  if (!arguments.has("t-end")) throw ToolError(kExitUsage, "simulate needs --t-end");
  if (!arguments.has("step")) throw ToolError(kExitUsage, "simulate needs --step");
  options.tEnd = *arguments.positiveNumber("t-end");
  options.step = *arguments.positiveNumber("step");
  options.samplingFactor =
      static_cast<std::int32_t>(arguments.wholeNumber("m", 1, 1'000'000).value_or(1));
  options.load = arguments.positiveNumber("load");
  const std::filesystem::path csvPath = arguments.requiredPath("csv");
  std::optional<std::filesystem::path> pngPath;
  if (arguments.has("png")) pngPath = arguments.requiredPath("png");
  if (pngPath && *pngPath == csvPath)
    throw ToolError(kExitUsage, "--csv and --png name the same file " + displayName(csvPath));
  if (pngPath && !plotAvailable()) {
    std::fprintf(stderr,
                 "zorvanel-host: this build draws no plot (no Cairo for mingw-w64): %s is "
                 "not written\n",
                 displayName(*pngPath).c_str());
    pngPath.reset();
  }
  const std::int64_t steps = stepCount(options.tEnd, options.step);

  TZonePar zone = readZoneFile(zonePath);
  const std::unique_ptr<HostSession> host = openHost(options.language);
  SourceCircuit circuit(*host, zone, options.timeDomain, options.language);
  const double resistance = circuit.internalResistance();
  // The share of the source current that flows through the load.
  const double loadShare = options.load ? resistance / (resistance + *options.load) : 0;

  OutputFile csv(csvPath);
  std::string header =
      options.timeDomain ? "time_s,current_A" : "time_s,in_phase_A,quadrature_A,frequency_Hz";
  if (options.load)
    header += options.timeDomain ? ",load_current_A,load_voltage_V"
                                 : ",load_in_phase_A,load_quadrature_A";
  csv.write(header + "\n");

  RunTotals totals(options.tEnd);
  ProgressBar progress(steps,
                       arguments.has("progress") || (steps >= 200'000 && stderrIsTerminal()));
  CsvRow row;
  const auto started = std::chrono::steady_clock::now();
  runTransient(circuit, options, steps, loadShare, totals, progress,
               [&](double t, const StepValues& values) {
                 row.time(t);
                 row.value(values.current, !values.fault);
                 if (!options.timeDomain) {
                   row.value(values.quadrature);
                   row.value(values.frequency);
                 }
                 if (options.load) {
                   row.value(values.current * loadShare, !values.fault);
                   row.value(options.timeDomain ? values.current * loadShare * *options.load
                                                : values.quadrature * loadShare,
                             !values.fault);
                 }
                 csv.write(row.finish());
               });
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const Statistics& current = totals.current;
  const Statistics& quadrature = totals.quadrature;
  const Statistics& load = totals.load;
  const std::int64_t faults = totals.faults;
  const std::int64_t disagreements = totals.disagreements;
  const double frequency = totals.frequency;
  PlotTrace& currentTrace = totals.currentTrace;
  PlotTrace& quadratureTrace = totals.quadratureTrace;

  // The plot is drawn before either file is put in place: both appear, or neither.
  std::unique_ptr<OutputFile> png;
  if (pngPath) {
    PlotRequest request;
    request.title = "Current of the source in " + displayName(zonePath.filename());
    request.tEnd = options.tEnd;
    double period = 0;
    std::string word;
    if (options.timeDomain) {
      request.series.push_back({"current", &currentTrace});
      period = 10 * waveform::timeScaleSeconds(zone.Dfnc[ZV_DFNC_TIME_SCALE]);
      word = "pass";
    } else {
      request.series.push_back({"in phase", &currentTrace});
      request.series.push_back({"quadrature", &quadratureTrace});
      period = frequency > 0 ? 1 / frequency : 0;
      word = "period";
    }
    const bool endless = zone.Dfnc[ZV_DFNC_CYCLE] == 1 || !options.timeDomain;
    for (int i = 0; period > 0 && i * period < options.tEnd && i <= 40; ++i) {
      if (i == 1 && !endless) {
        request.marks.push_back({period, "played once: 0 from here"});
        break;
      }
      request.marks.push_back({i * period, word + " " + std::to_string(i + 1)});
    }
    png = std::make_unique<OutputFile>(*pngPath);
    writePlot(request, *png);
  }
  csv.commit();
  if (png) png->commit();

  const std::string zoneName = displayName(zonePath);
  std::printf("zorvanel-host simulate: %s, %s mode\n", zoneName.c_str(),
              options.timeDomain ? "time-domain" : "amplitude-and-phase");
  if (options.timeDomain) {
    const double dt = waveform::timeScaleSeconds(zone.Dfnc[ZV_DFNC_TIME_SCALE]);
    const std::string shape = zone.Dfnc[ZV_DFNC_KIND] == 0
                                  ? std::to_string(zone.Ipt / 10) + " segments"
                                  : std::string("point curve");
    std::printf("  waveform  %s, %s s per division: a pass lasts %s s, %s\n", shape.c_str(),
                number(dt).c_str(), number(10 * dt).c_str(),
                zone.Dfnc[ZV_DFNC_CYCLE] == 1 ? "endless cycle" : "played once");
  } else {
    std::printf("  source    amplitude %s A, phase %s rad, %s Hz\n", number(zone.Dpt[0]).c_str(),
                number(zone.Dpt[1]).c_str(), number(zone.Dpt[2]).c_str());
  }
  std::printf("  steps     %lld, t from 0 to %s s every %s s, m = %d\n",
              static_cast<long long>(steps),
              number(static_cast<double>(steps - 1) * options.step).c_str(),
              number(options.step).c_str(), options.samplingFactor);
  const char* label = options.timeDomain ? "current  " : "in phase ";
  if (current.count() > 0)
    std::printf("  %s min %s A, max %s A, RMS %s A\n", label, number(current.min()).c_str(),
                number(current.max()).c_str(), number(current.rms()).c_str());
  if (!options.timeDomain)
    std::printf("  quadrature min %s A, max %s A, RMS %s A\n", number(quadrature.min()).c_str(),
                number(quadrature.max()).c_str(), number(quadrature.rms()).c_str());
  if (options.load && load.count() > 0)
    std::printf("  load      %s ohm across %s ohm inside: current min %s A, max %s A, RMS %s A\n",
                number(*options.load).c_str(), number(resistance).c_str(),
                number(load.min()).c_str(), number(load.max()).c_str(), number(load.rms()).c_str());
  if (faults == 0)
    std::printf("  faults    none\n");
  else
    std::printf("  faults    %lld steps without a value (an arithmetic fault): empty in the CSV\n",
                static_cast<long long>(faults));
  if (disagreements == 0)
    std::printf("  CalOpera  agrees with CalCompo at every step\n");
  else
    std::printf("  CalOpera  differs from CalCompo at %lld steps\n",
                static_cast<long long>(disagreements));
  std::printf("  time      %s s in all, %s us per step (CalCompo, CalOpera, the CSV row)\n",
              number(seconds).c_str(), number(seconds * 1e6 / static_cast<double>(steps)).c_str());
  std::printf("  wrote     %s", displayName(csvPath).c_str());
  if (pngPath) std::printf(", %s", displayName(*pngPath).c_str());
  std::printf("\n");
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
  TZonePar zone = readZoneFile(pathFromArgument(arguments.positional()[0]));
  const std::unique_ptr<HostSession> host = openHost(language);
  const testhost::ZorvanelExports& api = host->api;
  if (api.InfoCompo == nullptr || api.PrintCompo == nullptr)
    throw ToolError(kExitLibrary, "the Zorvanel module lacks InfoCompo or PrintCompo");
  testhost::HostArrayBuffer<AComposant> components(1);
  testhost::linkZone(components[0], zone);
  testhost::HostArrayBuffer<double> parameters(31);
  parameters[ZV_PARAM_MODE] = timeDomain ? 1.0 : 0.0;

  std::u16string text(ZV_LENT_BUFFER_UNITS, u'\0');
  const auto capacity = static_cast<std::int32_t>(text.size());
  api.InfoCompo(0, 0, 0, components.variable(), 0, parameters.variable(), text.data(), capacity,
                language);
  std::printf("Info: %s\n", testhost::utf8(testhost::textAt(text.data(), text.size())).c_str());
  for (std::int32_t line = 0;; ++line) {
    std::uint64_t aux1 = 0;
    double aux2 = 0;
    std::uint8_t end = 0;
    text.assign(text.size(), u'\0');
    api.PrintCompo(0, text.data(), capacity, line, language, 0, &aux1, &aux2, &end);
    if (end != 0) break;
    std::printf("Print line %d: %s\n", line,
                testhost::utf8(testhost::textAt(text.data(), text.size())).c_str());
  }
  return kExitOk;
}

}  // namespace zorvanel::hosttool
