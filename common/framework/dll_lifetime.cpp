/*
 * Maps library load and unload to the application object's start and stop, keeping exceptions
 * inside. The instance handle is set before InitInstance runs.
 */
#include "common/framework/dll_lifetime.h"

namespace tanz {
namespace {
// True from attach until detach or a failed start. The system also sends a detach after a failed
// attach, and the cleared flag keeps ExitInstance from running twice.
bool g_started = false;

BOOL Start(CWinApp& app) {
  try {
    if (app.InitInstance()) return TRUE;
  } catch (...) {
  }
  try {
    app.ExitInstance();
  } catch (...) {
  }
  return FALSE;
}

void Stop(CWinApp& app, bool processEnding) {
  try {
    if (processEnding) {
      app.AbandonAtProcessEnd();
    } else {
      app.ExitInstance();
    }
  } catch (...) {
  }
}

}  // namespace

BOOL RunAppFromDllMain(CWinApp& app, HINSTANCE instance, DWORD reason, LPVOID reserved) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      DisableThreadLibraryCalls(instance);
      app.setInstanceHandle(instance);
      g_started = true;
      if (!Start(app)) {
        g_started = false;
        return FALSE;
      }
      return TRUE;
    case DLL_PROCESS_DETACH:
      if (g_started) {
        g_started = false;
        Stop(app, reserved != nullptr);
      }
      return TRUE;
    default:
      return TRUE;
  }
}

}  // namespace tanz
