// The shipped program: no seams, and the real restart calls.
#include "uninstall/app/program_start_win.h"
#include "uninstall/app/remove_dlg_win.h"
#include "uninstall/platform/restart_win.h"

namespace uninstall {

void InstallProgramSeams() { CRemoveDlg::SetRestartCalls(&SystemRestartCalls()); }

}  // namespace uninstall
