#include "scanner/tanzelot/engine/twain/module_keeper_win.h"

#include <windows.h>

namespace tanzelot {
namespace {

// One more reference on the module holding this function; null when none was taken.
void* HoldThisModule() {
  HMODULE module = nullptr;
  const DWORD flags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS;
  if (!GetModuleHandleExA(flags, reinterpret_cast<LPCSTR>(&HoldThisModule), &module)) return nullptr;
  return module;
}

// Runs inside a call the host made into the module, so the host's own reference keeps
// it loaded past this release.
void ReleaseThisModule(void* held) {
  if (held != nullptr) FreeLibrary(static_cast<HMODULE>(held));
}

}  // namespace

ModuleKeeper ThisModuleKeeper() {
  ModuleKeeper keeper;
  keeper.hold = HoldThisModule;
  keeper.release = ReleaseThisModule;
  return keeper;
}

}  // namespace tanzelot
