/*
 * Restarts Windows through the caller's table of calls, and holds the token code that enables a
 * named privilege.
 */
#include "uninstall/platform/restart_win.h"

#include <windows.h>

#include "common/win/unique_handle.h"

namespace uninstall {

int RestartWindows(const RestartCalls& calls) {
  // Windows refuses a restart to a process whose shutdown privilege is not enabled, so without it
  // the second call is not even tried.
  if (!calls.enablePrivilege(SE_SHUTDOWN_NAME)) return 0;
  // A 1 means only that the shutdown has begun; this call returns before it is finished.
  return calls.exitWindows(EWX_REBOOT) ? 1 : 0;
}

bool EnablePrivilege(const char* name) {
  tanz::UniqueKernelHandle token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, token.put())) return false;
  TOKEN_PRIVILEGES privileges = {};
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  if (!LookupPrivilegeValueA(nullptr, name, &privileges.Privileges[0].Luid)) return false;
  // Succeeds also when the privilege is not held; only "no error" means it is enabled.
  SetLastError(ERROR_SUCCESS);
  if (!AdjustTokenPrivileges(token.get(), FALSE, &privileges, 0, nullptr, nullptr)) return false;
  return GetLastError() == ERROR_SUCCESS;
}

}  // namespace uninstall
