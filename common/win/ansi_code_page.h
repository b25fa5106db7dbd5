#pragma once
// UTF-16 text to the system's ANSI code page, for the ANSI window functions.
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace tanz {

// Characters that the code page cannot show become the system's default character
// (no best-fit look-alikes). Embedded NUL characters are kept.
std::string Utf16ToAnsi(std::u16string_view text);

// The same, or nothing when a character has no form in the code page: a path given on
// with a default character in it would name another file, or none.
std::optional<std::string> Utf16ToAnsiExact(std::u16string_view text);

// The conversion call both use (WideCharToMultiByte). Wine's accepts arguments that
// Windows refuses, so tests put a stand-in with Windows' rules in its place; null
// restores the system's.
using WideToMultiByteCall = int(WINAPI*)(UINT codePage, DWORD flags, LPCWCH text, int textLength, LPSTR out,
                                         int outSize, LPCCH defaultChar, LPBOOL usedDefaultChar);
void SetWideToMultiByteCallForTests(WideToMultiByteCall call);

}  // namespace tanz
