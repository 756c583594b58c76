#include <dlfcn.h>

#include <ngspice/sharedspice.h>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <deque>
#include <limits>
#include <mutex>
#include <thread>

#include "ngspice_run.hpp"
#include "tool_error.hpp"

namespace zorvanel::hosttool {

namespace {

constexpr const char* kLibrary = "libngspice.so.0";
// A loop in ngspice repeats its warning thousands of times: only the last ones are kept.
constexpr std::size_t kKeptMessages = 400;
// How long a halted analysis may take to stop.
constexpr std::chrono::seconds kHaltGrace{2};

std::atomic<bool> interrupted{false};
extern "C" void onInterrupt(int) {
  interrupted = true;
}

// Breakpoints of one source, set a pass or two ahead of the simulation time: ngspice
// refuses a breakpoint behind its current time, and a whole run's worth at once would be
// a list as long as the run.
struct BreakpointFeed {
  PassBreakpoints plan;
  double horizon = 0;  // every time before it is set
};

// ngspice's background thread as its callback tells: ngSpice_running() is still false
// just after bg_run.
constexpr int kThreadNotStarted = 0;
constexpr int kThreadRunning = 1;
constexpr int kThreadEnded = 2;

struct Session {
  const SourceCurrent* current = nullptr;
  decltype(ngSpice_SetBkpt)* setBreakpoint = nullptr;
  std::vector<BreakpointFeed> feeds;
  double finalTime = 0;
  std::atomic<long long> calls{0};
  std::atomic<long long> breakpoints{0};
  std::atomic<double> lastTime{0};
  std::atomic<bool> exited{false};
  std::atomic<int> thread{0};        // kThread...
  std::mutex mutex;                  // guards what follows: ngspice's thread writes it
  std::vector<std::string> errors;   // what ngspice wrote to its standard error
  std::deque<std::string> messages;  // its warnings and errors
  std::string status;
};

bool mentions(const std::string& line, std::initializer_list<const char*> words) {
  std::string folded = line;
  for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* word : words)
    if (folded.find(word) != std::string::npos) return true;
  return false;
}

int onText(char* text, int, void* user) {
  auto& session = *static_cast<Session*>(user);
  const std::string_view raw = text == nullptr ? "" : text;
  const bool error = raw.starts_with("stderr ");
  const std::string line(raw.substr(std::min<std::size_t>(raw.find(' ') + 1, raw.size())));
  const std::lock_guard lock(session.mutex);
  if (error) session.errors.push_back(line);
  if (mentions(line, {"warning", "error", "singular", "abort", "too small"})) {
    session.messages.push_back(line);
    if (session.messages.size() > kKeptMessages) session.messages.pop_front();
  }
  return 0;
}

int onStatus(char* text, int, void* user) {
  auto& session = *static_cast<Session*>(user);
  const std::lock_guard lock(session.mutex);
  session.status = text == nullptr ? "" : text;
  return 0;
}

int onExit(int, NG_BOOL, NG_BOOL, int, void* user) {
  static_cast<Session*>(user)->exited = true;
  return 0;
}

void setBreakpoint(Session& session, double time) {
  if (session.finalTime > 0 && time > session.finalTime) return;
  if (session.setBreakpoint(time)) ++session.breakpoints;
}

// Sets the breakpoints of the feed's passes that start before `until`.
void feedBreakpoints(Session& session, BreakpointFeed& feed, double until) {
  while (feed.horizon < until && !(session.finalTime > 0 && feed.horizon > session.finalTime)) {
    for (const double t : feed.plan.times) setBreakpoint(session, feed.horizon + t);
    feed.horizon = feed.plan.endless ? feed.horizon + feed.plan.period
                                     : std::numeric_limits<double>::infinity();
  }
}

int onSourceCurrent(double* value, double time, char* name, int, void* user) {
  auto& session = *static_cast<Session*>(user);
  ++session.calls;
  session.lastTime = time;
  // Keep the breakpoints two passes ahead: the next pass's are then set a whole pass
  // before ngspice reaches them.
  for (BreakpointFeed& feed : session.feeds)
    if (feed.horizon < time + 2 * feed.plan.period)
      feedBreakpoints(session, feed, time + 2 * feed.plan.period);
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
int onThread(NG_BOOL notRunning, int, void* user) {
  static_cast<Session*>(user)->thread = notRunning ? kThreadEnded : kThreadRunning;
  return 0;
}

// Lines of ngspice's standard error that tell of a failure.
std::string failures(Session& session) {
  const std::lock_guard lock(session.mutex);
  std::string text;
  for (const std::string& line : session.errors)
    if (mentions(line, {"error", "abort", "unknown", "fatal"})) text += "\n  " + line;
  return text;
}

template <class Function>
Function* lookUp(void* library, const char* name) {
  void* address = dlsym(library, name);
  if (address == nullptr) throw ToolError(kExitLibrary, std::string(kLibrary) + " has no " + name);
  return reinterpret_cast<Function*>(address);
}

struct Library {
  decltype(ngSpice_Init)* init;
  decltype(ngSpice_Init_Sync)* initSync;
  decltype(ngSpice_Circ)* circuit;
  decltype(ngSpice_Command)* command;
  decltype(ngSpice_CurPlot)* currentPlot;
  decltype(ngSpice_AllVecs)* allVectors;
  decltype(ngGet_Vec_Info)* vectorInfo;
  decltype(ngSpice_running)* running;
  decltype(ngSpice_SetBkpt)* setBreakpoint;
};

Library loadLibrary() {
  // Kept loaded to the end of the process: ngspice cannot be started twice in one.
  static void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr)
    throw ToolError(kExitLibrary, std::string("cannot load ngspice's shared library ") + kLibrary +
                                      " (Debian package libngspice0): " + dlerror());
  return {lookUp<decltype(ngSpice_Init)>(library, "ngSpice_Init"),
          lookUp<decltype(ngSpice_Init_Sync)>(library, "ngSpice_Init_Sync"),
          lookUp<decltype(ngSpice_Circ)>(library, "ngSpice_Circ"),
          lookUp<decltype(ngSpice_Command)>(library, "ngSpice_Command"),
          lookUp<decltype(ngSpice_CurPlot)>(library, "ngSpice_CurPlot"),
          lookUp<decltype(ngSpice_AllVecs)>(library, "ngSpice_AllVecs"),
          lookUp<decltype(ngGet_Vec_Info)>(library, "ngGet_Vec_Info"),
          lookUp<decltype(ngSpice_running)>(library, "ngSpice_running"),
          lookUp<decltype(ngSpice_SetBkpt)>(library, "ngSpice_SetBkpt")};
}

bool command(const Library& library, const char* text) {
  std::string copy = text;
  return library.command(copy.data()) == 0;
}

// Runs the analysis in ngspice's background thread until it ends, the time limit passes
// or Ctrl-C comes; a halted run is told in `result`.
void runInBackground(const Library& library, Session& session, const NgspiceRequest& request,
                     NgspiceResult& result) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  interrupted = false;
  session.thread = kThreadNotStarted;
  const auto previous = std::signal(SIGINT, &onInterrupt);
  const bool started = command(library, "bg_run");
  const auto stopped = [&] { return session.thread == kThreadEnded && !library.running(); };
  while (started && !stopped()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const bool late = Clock::now() - start > request.timeLimit;
    if (!late && !interrupted) continue;
    result.halted = true;
    result.haltCause = interrupted ? "halted by Ctrl-C" : "halted by the time limit";
    command(library, "bg_halt");
    const Clock::time_point halt = Clock::now();
    while (!stopped() && Clock::now() - halt < kHaltGrace)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    result.stuck = !stopped();
    if (result.stuck) result.haltCause += " (ngspice's thread did not stop)";
    break;
  }
  std::signal(SIGINT, previous);
  result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (!started) throw ToolError(kExitLibrary, "ngspice would not start its background thread");
}

void collectVectors(const Library& library, const char* plot, NgspiceResult& result) {
  char** names = library.allVectors(const_cast<char*>(plot));
  for (int i = 0; names != nullptr && names[i] != nullptr; ++i) {
    std::string qualified = std::string(plot) + "." + names[i];
    const pvector_info info = library.vectorInfo(qualified.data());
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
}

}  // namespace

bool ngspiceAvailable() noexcept {
  return true;
}

NgspiceResult runNgspice(const NgspiceRequest& request, const SourceCurrent& current) {
  const Library library = loadLibrary();
  // Static: ngspice keeps the address and may still call it from a thread that would not
  // stop.
  static Session session;
  session.current = &current;
  session.setBreakpoint = library.setBreakpoint;
  session.finalTime = request.finalTime;
  session.feeds.clear();
  for (const PassBreakpoints& plan : request.breakpoints)
    if (plan.period > 0 && !plan.times.empty()) session.feeds.push_back({plan, 0});
  library.init(&onText, &onStatus, &onExit, &onData, &onInitData, &onThread, &session);
  int ident = 0;
  library.initSync(&onVoltage, &onSourceCurrent, &onSync, &ident, &session);

  std::vector<std::string> copies = request.lines;
  std::vector<char*> pointers;
  for (std::string& line : copies) pointers.push_back(line.data());
  pointers.push_back(nullptr);
  const int loaded = library.circuit(pointers.data());
  if (std::string fault = failures(session); loaded != 0 || !fault.empty() || session.exited)
    throw ToolError(kExitBadInput, "ngspice refuses the netlist:" +
                                       (fault.empty() ? std::string(" (no message)") : fault));
  // The first two passes before the run: ngspice keeps them until its analysis starts.
  for (BreakpointFeed& feed : session.feeds) feedBreakpoints(session, feed, 2 * feed.plan.period);

  NgspiceResult result;
  runInBackground(library, session, request, result);
  result.sourceCalls = session.calls;
  result.breakpoints = session.breakpoints;
  result.lastTime = session.lastTime;
  {
    const std::lock_guard lock(session.mutex);
    result.lastStatus = session.status;
    result.messages.assign(session.messages.begin(), session.messages.end());
  }
  if (result.halted) return result;
  const char* plot = library.currentPlot();
  if (std::string fault = failures(session);
      !fault.empty() || session.exited || plot == nullptr || std::strncmp(plot, "tran", 4) != 0)
    throw ToolError(kExitBadInput,
                    "ngspice ran no transient analysis (the netlist needs a .tran line)" + fault);
  collectVectors(library, plot, result);
  return result;
}

}  // namespace zorvanel::hosttool
