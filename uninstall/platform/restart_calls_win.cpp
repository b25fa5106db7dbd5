// The real restart calls, linked only into the program itself.
#include <windows.h>

#include "uninstall/platform/restart_win.h"

namespace uninstall {
namespace {

bool ExitWindowsNow(unsigned flags) { return ExitWindowsEx(flags, SHTDN_REASON_MAJOR_APPLICATION) != FALSE; }

}  // namespace

const RestartCalls& SystemRestartCalls() {
  static const RestartCalls calls{&EnablePrivilege, &ExitWindowsNow};
  return calls;
}

}  // namespace uninstall
