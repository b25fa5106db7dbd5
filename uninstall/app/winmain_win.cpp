// drvremove.exe: the printer driver uninstaller. Started with "RestartSpooler" it only
// restarts the print spooler; otherwise it runs its main dialog once.
#include <windows.h>
#include <commctrl.h>

#include "uninstall/app/dialog_base_win.h"
#include "uninstall/app/main_dlg_win.h"
#include "uninstall/app/program_start_win.h"
#include "uninstall/platform/ansi_lead_byte_win.h"
#include "uninstall/platform/unresolved_path_exception.h"
#include "uninstall/res/resource.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandTail, int) {
  using namespace uninstall;
  // An elevated program loads system libraries from the system directory only.
  LimitLibrarySearchToSystem();
  // Names in a double-byte code page carry trail bytes such as "\" (0x5C): every split
  // and search of a name steps over whole characters from here on.
  UseAnsiCodePageLeadBytes();
  InstallProgramSeams();
  const std::string tail = commandTail != nullptr ? commandTail : "";
  if (IsRestartSpoolerTail(tail)) return RestartSpoolerMode();
  try {
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    SingleInstance instanceGuard;
    if (!instanceGuard.First()) return 0;
    if (!RegisterMainWindowClass(instance)) return 1;
    const OptionList options = OptionList::Parse(FullCommandLine());
    CMainDlg main(options, IsAllComponentsTail(tail));
    const INT_PTR result = DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_MAIN_NOBMP), nullptr, StaticDialogProc,
                                           reinterpret_cast<LPARAM>(&main));
    if (FatalExitCode() != 0) return FatalExitCode();
    return static_cast<int>(result);
  } catch (const CFileSpecException& e) {
    return e.Code();
  }
}
