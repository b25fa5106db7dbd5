#pragma once
// tanzhost's commands. Each command group lives in a file of its own (source_commands.cpp:
// list, open); a new command is one row in command_table.cpp plus its function.
#include <string>
#include <vector>

#include "common/twain/twain_types.h"

namespace tanzhost {

// Exit codes of every command.
constexpr int kExitOk = 0;
constexpr int kExitTwainFailure = 1;  // a TWAIN call failed; its report line says which
constexpr int kExitUsage = 2;         // unknown command or wrong arguments
constexpr int kExitEnvironment = 3;   // no source manager, no window
constexpr int kExitNoSuchSource = 4;  // no source with the given ProductName
constexpr int kExitTerminated = 5;    // the session ended itself at once (step "terminate")

using Arguments = std::vector<std::string>;

// Prints one line to standard output, LF-terminated.
void PrintLine(const std::string& line);

// Runs the command named by args[0] with the rest; prints usage for a bad command line.
int RunCommandLine(const Arguments& args);

// Source selection: source_commands.cpp.
int RunList(const Arguments& args);
int RunOpen(const Arguments& args);

// A source through its states, step by step: session_commands.cpp.
int RunSession(const Arguments& args);

class SourceManager;
// Loads and opens the manager; on failure reports and returns the exit code.
int StartManager(SourceManager& manager, bool reportSuccess);
// Looks the source up by its exact ProductName in the manager's list.
bool FindSource(SourceManager& manager, const std::string& name, twain::TW_IDENTITY* source);

}  // namespace tanzhost
