#pragma once
// The FileVersion text of a module's version block, as the about box shows it.
#include <windows.h>

#include <string>

namespace tanzelot {

// Longest version text kept; a longer one is cut.
constexpr size_t kMaxFileVersionChars = 15;

// The "FileVersion" value under the language and code page of the first entry of
// "\VarFileInfo\Translation", at most kMaxFileVersionChars characters. Empty when the
// module has no version block, the translation entry is shorter than its 4 bytes, or
// the value is missing.
std::string ReadFileVersionText(HMODULE module);

}  // namespace tanzelot
