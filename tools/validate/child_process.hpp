// Runs a program in a process of its own and waits for it at most a given time.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace zorvanel::validate {

struct ChildOutcome {
  bool started = false;
  bool timedOut = false;  // killed after the time-out
  bool crashed = false;   // ended by a signal (POSIX) or an exception code (Windows)
  long code = 0;          // exit code, the signal, or the exception code
};

// The program's own file, for running itself in a child.
std::filesystem::path ownProgram();

// Standard output and error are the parent's.
ChildOutcome runChild(const std::filesystem::path& program,
                      const std::vector<std::string>& arguments, std::chrono::milliseconds timeout);

// How the outcome reads in a report: "exit code 1", "signal 11 (crash)", "time-out".
std::string describe(const ChildOutcome& outcome);

}  // namespace zorvanel::validate
