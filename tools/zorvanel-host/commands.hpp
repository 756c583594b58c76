// The three commands of zorvanel-host and their help texts. Each takes the whole argv
// (argv[1] is the command) and returns the exit code, or throws a ToolError.
#pragma once

namespace zorvanel::hosttool {

int runEdit(int argc, char** argv);
int runSimulate(int argc, char** argv);
int runInfo(int argc, char** argv);

// --help of the tool and of each command.
void printHelp();
void printEditHelp();
void printSimulateHelp();
void printInfoHelp();

}  // namespace zorvanel::hosttool
