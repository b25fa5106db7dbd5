#pragma once
// Runs a library's application object from its DllMain, as a regular framework library
// does: InitInstance at load (a failure unloads the library after ExitInstance) and
// ExitInstance at unload, exactly once. When the process ends with the library loaded
// (`reserved` not null) AbandonAtProcessEnd runs instead of ExitInstance. Nothing that
// either throws leaves DllMain: a load that throws fails.
#include <windows.h>

#include "common/framework/win_app.h"

namespace tanz {

BOOL RunAppFromDllMain(CWinApp& app, HINSTANCE instance, DWORD reason, LPVOID reserved);

}  // namespace tanz
