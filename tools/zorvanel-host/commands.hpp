// The commands of zorvanel-host and their help texts. Each takes the whole argv
// (argv[1] is the command) and returns the exit code, or throws a ToolError.
#pragma once

#include <cstdint>
#include <memory>

#include "testhost/test_host.hpp"

namespace zorvanel::hosttool {

// Loads both modules and hands them over (PElectro); a module that cannot be loaded throws
// a ToolError. What the library reports through the host error report goes to stderr.
[[nodiscard]] std::unique_ptr<testhost::HostSession> openHost(std::uint16_t language);

int runEdit(int argc, char** argv);
int runSimulate(int argc, char** argv);
int runInfo(int argc, char** argv);
int runExport(int argc, char** argv);
int runImport(int argc, char** argv);
int runNgspice(int argc, char** argv);

// --help of the tool and of each command.
void printHelp();
void printEditHelp();
void printSimulateHelp();
void printInfoHelp();
void printExportHelp();
void printImportHelp();
void printNgspiceHelp();

}  // namespace zorvanel::hosttool
