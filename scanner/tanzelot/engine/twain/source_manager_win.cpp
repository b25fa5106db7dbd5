/*
 * Resolves the entry point through GetModuleHandleA, which neither loads the module nor takes a
 * reference that would keep it loaded.
 */
#include "scanner/tanzelot/engine/twain/source_manager_win.h"

#include <windows.h>

namespace tanzelot {

twain::DSMENTRYPROC FindLoadedSourceManager() {
  HMODULE dsm = GetModuleHandleA("TWAIN_32.DLL");
  if (dsm == nullptr) return nullptr;
  return reinterpret_cast<twain::DSMENTRYPROC>(reinterpret_cast<void*>(GetProcAddress(dsm, "DSM_Entry")));
}

}  // namespace tanzelot
