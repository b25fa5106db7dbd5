#pragma once
// The helper's own module, without calls Windows 2000 lacks (GetModuleHandleEx is XP's).
#include <windows.h>

extern "C" IMAGE_DOS_HEADER __ImageBase;  // the linker's symbol for this module's base

namespace faxinstall {

// The module this code is linked into: its resources hold the dialogs and texts.
inline HMODULE HelperModule() { return reinterpret_cast<HMODULE>(&__ImageBase); }

}  // namespace faxinstall
