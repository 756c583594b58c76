#include <dlfcn.h>

#include <ngspice/sharedspice.h>
#include <cmath>
#include <cstring>

#include "ngspice_run.hpp"
#include "tool_error.hpp"

namespace zorvanel::hosttool {

namespace {

constexpr const char* kLibrary = "libngspice.so.0";

struct Session {
  const SourceCurrent* current = nullptr;
  std::vector<std::string> errors;  // what ngspice wrote to its standard error
  long long calls = 0;
  bool exited = false;
};

int onText(char* text, int, void* user) {
  auto& session = *static_cast<Session*>(user);
  const std::string_view line = text == nullptr ? "" : text;
  if (line.starts_with("stderr ")) session.errors.emplace_back(line.substr(7));
  return 0;
}

int onStatus(char*, int, void*) {
  return 0;
}

int onExit(int, NG_BOOL, NG_BOOL, int, void* user) {
  static_cast<Session*>(user)->exited = true;
  return 0;
}

int onSourceCurrent(double* value, double time, char* name, int, void* user) {
  auto& session = *static_cast<Session*>(user);
  ++session.calls;
  const double current = (*session.current)(name == nullptr ? "" : name, time);
  *value = std::isnan(current) ? 0 : current;
  return 0;
}

// ngspice calls these too once a source is external: no external voltage source here, and
// the time step left as ngspice chose it.
int onVoltage(double* value, double, char*, int, void*) {
  *value = 0;
  return 0;
}
int onSync(double, double*, double, int, int, int, void*) {
  return 0;
}
int onData(pvecvaluesall, int, int, void*) {
  return 0;
}
int onInitData(pvecinfoall, int, void*) {
  return 0;
}
int onThread(NG_BOOL, int, void*) {
  return 0;
}

// Lines of ngspice's standard error that tell of a failure.
std::string failures(const Session& session) {
  std::string text;
  for (const std::string& line : session.errors) {
    std::string folded = line;
    for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (folded.find("error") != std::string::npos || folded.find("abort") != std::string::npos ||
        folded.find("unknown") != std::string::npos || folded.find("fatal") != std::string::npos)
      text += "\n  " + line;
  }
  return text;
}

template <class Function>
Function* lookUp(void* library, const char* name) {
  void* address = dlsym(library, name);
  if (address == nullptr) throw ToolError(kExitLibrary, std::string(kLibrary) + " has no " + name);
  return reinterpret_cast<Function*>(address);
}

}  // namespace

bool ngspiceAvailable() noexcept {
  return true;
}

NgspiceResult runNgspice(const std::vector<std::string>& lines, const SourceCurrent& current) {
  // Kept loaded to the end of the process: ngspice cannot be started twice in one.
  static void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr)
    throw ToolError(kExitLibrary, std::string("cannot load ngspice's shared library ") + kLibrary +
                                      " (Debian package libngspice0): " + dlerror());
  const auto init = lookUp<decltype(ngSpice_Init)>(library, "ngSpice_Init");
  const auto initSync = lookUp<decltype(ngSpice_Init_Sync)>(library, "ngSpice_Init_Sync");
  const auto circuit = lookUp<decltype(ngSpice_Circ)>(library, "ngSpice_Circ");
  const auto command = lookUp<decltype(ngSpice_Command)>(library, "ngSpice_Command");
  const auto currentPlot = lookUp<decltype(ngSpice_CurPlot)>(library, "ngSpice_CurPlot");
  const auto allVectors = lookUp<decltype(ngSpice_AllVecs)>(library, "ngSpice_AllVecs");
  const auto vectorInfo = lookUp<decltype(ngGet_Vec_Info)>(library, "ngGet_Vec_Info");

  static Session session;
  session = Session{};
  session.current = &current;
  init(&onText, &onStatus, &onExit, &onData, &onInitData, &onThread, &session);
  int ident = 0;
  initSync(&onVoltage, &onSourceCurrent, &onSync, &ident, &session);

  std::vector<std::string> copies = lines;
  std::vector<char*> pointers;
  for (std::string& line : copies) pointers.push_back(line.data());
  pointers.push_back(nullptr);
  const int loaded = circuit(pointers.data());
  if (std::string fault = failures(session); loaded != 0 || !fault.empty() || session.exited)
    throw ToolError(kExitBadInput, "ngspice refuses the netlist:" +
                                       (fault.empty() ? std::string(" (no message)") : fault));
  char run[] = "run";
  const int ran = command(run);
  const char* plot = currentPlot();
  if (std::string fault = failures(session); ran != 0 || !fault.empty() || session.exited ||
                                             plot == nullptr || std::strncmp(plot, "tran", 4) != 0)
    throw ToolError(kExitBadInput,
                    "ngspice ran no transient analysis (the netlist needs a .tran line)" + fault);

  NgspiceResult result;
  result.sourceCalls = session.calls;
  char** names = allVectors(const_cast<char*>(plot));
  for (int i = 0; names != nullptr && names[i] != nullptr; ++i) {
    std::string qualified = std::string(plot) + "." + names[i];
    const pvector_info info = vectorInfo(qualified.data());
    if (info == nullptr || info->v_realdata == nullptr) continue;
    NgspiceVector vector{names[i], info->v_type == 3 /* SV_VOLTAGE */,
                         std::vector<double>(info->v_realdata, info->v_realdata + info->v_length)};
    if (vector.name == "time")
      result.vectors.insert(result.vectors.begin(), std::move(vector));
    else
      result.vectors.push_back(std::move(vector));
  }
  if (result.vectors.empty() || result.vectors.front().name != "time")
    throw ToolError(kExitBadInput, "ngspice's transient analysis gave no time vector");
  return result;
}

}  // namespace zorvanel::hosttool
