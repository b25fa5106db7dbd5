// The two entry points the driver package's installer calls: owner window, an ignored
// value, the parameter text.
#include <windows.h>
#include <commctrl.h>

#include "fax/install/win/install_flow_win.h"

namespace {

void InitCommonControlsOnce() {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
}

}  // namespace

extern "C" int WINAPI drvhelpMain(HWND owner, DWORD /*ignored*/, const char* parameters) {
  InitCommonControlsOnce();
  return faxinstall::InstallFaxPrinter(owner, parameters);
}

extern "C" int WINAPI DrvUnInstMain(HWND /*owner*/, DWORD /*ignored*/, const char* parameters) {
  InitCommonControlsOnce();
  return faxinstall::UninstallFaxPrinter(parameters);
}
