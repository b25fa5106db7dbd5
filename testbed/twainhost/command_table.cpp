/*
 * Maps the first word of the command line to a row of kCommands and runs that row's function with
 * the remaining words. The same rows supply the usage text, and their argument limits are checked
 * before the function is called. PrintLine is the shared way to standard output for the commands
 * and the UI thread.
 */
#include <cstdio>
#include <mutex>

#include "testbed/twainhost/commands.h"

namespace tanzhost {
namespace {

struct Command {
  const char* name;
  const char* synopsis;
  // Both limits leave out the command's own name: 128 for "session" means the ProductName and up
  // to 127 steps.
  size_t minArguments;
  size_t maxArguments;
  int (*run)(const Arguments& args);
  const char* summary;
};

constexpr Command kCommands[] = {
    {"list", "list", 0, 0, RunList, "prints the identity of every source the manager lists"},
    {"open", "open \"<ProductName>\"", 1, 1, RunOpen,
     "opens the source with that ProductName, reports the Id and codes, closes it again"},
    {"session", "session \"<ProductName>\" STEP...", 1, 128, RunSession,
     "runs the steps on that source (see session_commands.cpp), one report line each"},
};

void PrintUsage(FILE* to) {
  std::fprintf(to, "usage: tanzhost <command> [arguments]\n");
  for (const Command& command : kCommands) {
    std::fprintf(to, "  tanzhost %-28s %s\n", command.synopsis, command.summary);
  }
}

}  // namespace

void PrintLine(const std::string& line) {
  // The UI driver's thread prints too: whole lines, never mixed.
  static std::mutex lock;
  std::lock_guard<std::mutex> hold(lock);
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  // Output to a pipe is buffered, so an unflushed line would be lost if the process ended
  // abruptly.
  std::fflush(stdout);
}

int RunCommandLine(const Arguments& args) {
  if (args.empty()) {
    PrintUsage(stderr);
    return kExitUsage;
  }
  if (args[0] == "help" || args[0] == "--help") {
    // Requested help is a success and goes to standard output; usage after a mistake goes to
    // standard error.
    PrintUsage(stdout);
    return kExitOk;
  }
  for (const Command& command : kCommands) {
    if (args[0] != command.name) continue;
    Arguments rest(args.begin() + 1, args.end());
    if (rest.size() < command.minArguments || rest.size() > command.maxArguments) {
      std::fprintf(stderr, "usage: tanzhost %s\n", command.synopsis);
      return kExitUsage;
    }
    return command.run(rest);
  }
  std::fprintf(stderr, "tanzhost: unknown command \"%s\"\n", args[0].c_str());
  PrintUsage(stderr);
  return kExitUsage;
}

}  // namespace tanzhost
