/*
 * Starts a program as a child process, waits for it up to a time limit and classifies how it
 * ended, with separate Windows and POSIX implementations. runChild fills a ChildOutcome, which
 * describe turns into report text. If started is false the other fields keep their defaults, and a
 * time-out takes precedence over a crash, since the kill is the parent's own doing.
 */
#include "child_process.hpp"

#include <thread>

#if defined(_WIN32)
#include <windows.h>
#else
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
// POSIX leaves this declaration to the program. posix_spawn gets it so that the child has the
// parent's environment.
extern char** environ;
#endif

namespace zorvanel::validate {

#if defined(_WIN32)

std::filesystem::path ownProgram() {
  // Room for the longest extended-length path; the resize then cuts it to the length written,
  // which is 0 on failure and gives an empty path.
  std::wstring path(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  path.resize(length);
  return path;
}

namespace {
// One argument quoted as CommandLineToArgvW reads it back.
std::wstring quoted(const std::wstring& argument) {
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are special only before a quote: there they are doubled and one more escapes the
    // quote, so \" becomes \\\". Before other characters they stay as they are.
    out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(2 * backslashes, L'\\');
  return out + L"\"";
}
}  // namespace

ChildOutcome runChild(const std::filesystem::path& program,
                      const std::vector<std::string>& arguments,
                      std::chrono::milliseconds timeout) {
  // CreateProcessW may write to the command line, so it must be a modifiable buffer. The program
  // comes first because the child reads it as argv[0].
  std::wstring commandLine = quoted(program.wstring());
  for (const std::string& argument : arguments)
    commandLine += L" " + quoted(std::filesystem::path(argument).wstring());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  ChildOutcome outcome;
  if (!CreateProcessW(program.wstring().c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0,
                      nullptr, nullptr, &startup, &process))
    return outcome;
  outcome.started = true;
  if (WaitForSingleObject(process.hProcess, static_cast<DWORD>(timeout.count())) == WAIT_TIMEOUT) {
    TerminateProcess(process.hProcess, 1);
    // TerminateProcess returns before the process has ended, so this waits until it is really
    // gone.
    WaitForSingleObject(process.hProcess, INFINITE);
    outcome.timedOut = true;
  }
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  outcome.code = static_cast<long>(code);
  // Exception codes (access violation 0xC0000005, ...) have the two top bits set.
  outcome.crashed = !outcome.timedOut && (code & 0xC0000000u) == 0xC0000000u;
  return outcome;
}

#else

std::filesystem::path ownProgram() {
  // The link itself, not the path it names: it still runs this program when the file has
  // been replaced meanwhile (a rebuild during a long run).
  return "/proc/self/exe";
}

ChildOutcome runChild(const std::filesystem::path& program,
                      const std::vector<std::string>& arguments,
                      std::chrono::milliseconds timeout) {
  std::vector<std::string> words{program.string()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  // These pointers refer into words, which must therefore be complete by now and outlive the
  // spawn.
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  ChildOutcome outcome;
  pid_t child = 0;
  if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
    return outcome;
  outcome.started = true;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  for (;;) {
    // With WNOHANG the result is 0 while the child runs, so the loop polls every 5 ms until the
    // deadline.
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(child, SIGKILL);
      // Collects the killed child, which would otherwise remain a zombie.
      waitpid(child, &status, 0);
      outcome.timedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The parent's own SIGKILL also shows as a signal, so a time-out must not be taken for a crash.
  if (!outcome.timedOut && WIFSIGNALED(status)) {
    outcome.crashed = true;
    outcome.code = WTERMSIG(status);
  } else if (WIFEXITED(status)) {
    outcome.code = WEXITSTATUS(status);
  }
  return outcome;
}

#endif

std::string describe(const ChildOutcome& outcome) {
  if (!outcome.started) return "could not start";
  if (outcome.timedOut) return "time-out (killed)";
#if defined(_WIN32)
  if (outcome.crashed) {
    char code[32];
    // The code is a signed 32-bit long here, negative for 0xC0000005; the cast restores the usual
    // hexadecimal form.
    std::snprintf(code, sizeof code, "exception 0x%08lX (crash)",
                  static_cast<unsigned long>(outcome.code));
    return code;
  }
#else
  if (outcome.crashed)
    return "signal " + std::to_string(outcome.code) + " (" +
           strsignal(static_cast<int>(outcome.code)) + ", crash)";
#endif
  return "exit code " + std::to_string(outcome.code);
}

}  // namespace zorvanel::validate
