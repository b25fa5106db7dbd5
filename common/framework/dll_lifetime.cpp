#include "common/framework/dll_lifetime.h"

namespace tanz {
namespace {
bool g_started = false;
}

BOOL RunAppFromDllMain(CWinApp& app, HINSTANCE instance, DWORD reason) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      DisableThreadLibraryCalls(instance);
      app.setInstanceHandle(instance);
      g_started = true;
      if (!app.InitInstance()) {
        app.ExitInstance();
        g_started = false;
        return FALSE;
      }
      return TRUE;
    case DLL_PROCESS_DETACH:
      if (g_started) {
        g_started = false;
        app.ExitInstance();
      }
      return TRUE;
    default:
      return TRUE;
  }
}

}  // namespace tanz
