#pragma once
// The restart of Windows, whose two system calls come through a table: the program links
// the real table (restart_calls_win.cpp), test programs a fake one.

namespace uninstall {

struct RestartCalls {
  // Enables the named privilege in the process token; true only when that reported no error.
  bool (*enablePrivilege)(const char* name);
  // ExitWindowsEx with the flags.
  bool (*exitWindows)(unsigned flags);
};

// The real calls; defined only in the program's own library.
const RestartCalls& SystemRestartCalls();

// 1 when the restart was started: the shutdown privilege first, and only when that
// worked, the restart.
int RestartWindows(const RestartCalls& calls);

// Enables a privilege in the process token; false when not held or on any error.
bool EnablePrivilege(const char* name);

}  // namespace uninstall
