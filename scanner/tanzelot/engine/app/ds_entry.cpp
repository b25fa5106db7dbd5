// The library's entry points: DllMain runs the application object, DS_Entry takes every
// triplet the source manager hands over.
#include <windows.h>

#include "common/framework/dll_lifetime.h"
#include "common/twain/twain_types.h"
#include "scanner/tanzelot/engine/app/ds_app.h"

// `reserved` is not null when the process is ending (FreeLibrary passes null).
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  return tanz::RunAppFromDllMain(tanzelot::TheApp(), instance, reason, reserved);
}

// Exported undecorated through the module definition file.
extern "C" twain::TW_UINT16 TWAIN_CALL DS_Entry(twain::TW_IDENTITY* origin, twain::TW_UINT32 dg, twain::TW_UINT16 dat,
                                          twain::TW_UINT16 msg, twain::TW_MEMREF data) {
  // Before start-up and after shut-down there is no engine: nothing is done, and the
  // host must not take that for a triplet that worked (an open it then talks to).
  tanzelot::DeVuvez* engine = tanzelot::TheApp().engine();
  if (engine == nullptr) return twain::TWRC_FAILURE;
  return engine->HandleTriplet(origin, dg, dat, msg, data);
}
