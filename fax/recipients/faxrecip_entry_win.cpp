// The recipient library's entry points: DllMain keeps the module for its resources, and
// the fax driver's user interface calls GetReciverInfo.
#include <windows.h>
#include <commctrl.h>

#include "fax/recipients/send_options_sheet_win.h"
#include "fax/recipients/template_canvas_win.h"

namespace {
HINSTANCE g_module = nullptr;
}

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_module = module;
    DisableThreadLibraryCalls(module);
  }
  // Unloaded from a process that goes on: its GDI objects would outlive the library.
  // At process end the system takes them back itself.
  if (reason == DLL_PROCESS_DETACH && reserved == nullptr) fax::FreeProcessTemplateCanvas();
  return TRUE;
}

// No arguments; > 0 OK, 0 Cancel, -1 error.
extern "C" INT_PTR WINAPI GetReciverInfo() {
  try {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    return fax::ShowSendOptionsSheet(GetActiveWindow(), g_module);
  } catch (...) {
    return -1;
  }
}
