// The two entry points the driver package's installer calls: owner window, an ignored
// value, the parameter text.
#include <windows.h>
#include <commctrl.h>

#include "fax/install/win/install_flow_win.h"

namespace {

// drvhelpMain's answer when the install failed.
constexpr int kInstallFailed = -1;
// DrvUnInstMain has one answer.
constexpr int kUninstallDone = 0;

void InitCommonControlsOnce() {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
}

// No exception may reach the installer, which was not built with ours (memory running
// out, say): it ends the call with the export's failure answer.
template <class Flow>
int Guarded(int failure, Flow flow) {
  try {
    InitCommonControlsOnce();
    return flow();
  } catch (...) {
    return failure;
  }
}

}  // namespace

extern "C" int WINAPI drvhelpMain(HWND owner, DWORD /*ignored*/, const char* parameters) {
  return Guarded(kInstallFailed, [&] { return faxinstall::InstallFaxPrinter(owner, parameters); });
}

extern "C" int WINAPI DrvUnInstMain(HWND /*owner*/, DWORD /*ignored*/, const char* parameters) {
  return Guarded(kUninstallDone, [&] { return faxinstall::UninstallFaxPrinter(parameters); });
}
