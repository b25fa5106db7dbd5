#pragma once
// WideCharToMultiByte with the argument rules of Windows, which Wine 8.0 does not keep:
// for UTF-8 (CP_UTF8, or CP_ACP where the ANSI code page is 65001) any flag but
// WC_ERR_INVALID_CHARS fails with ERROR_INVALID_FLAGS, and a default character or a
// used-default report with ERROR_INVALID_PARAMETER. Every call that passes these rules
// goes to the system's function.
#include <windows.h>

namespace testbed {

int WINAPI StrictWideCharToMultiByte(UINT codePage, DWORD flags, LPCWCH text, int textLength, LPSTR out, int outSize,
                                     LPCCH defaultChar, LPBOOL usedDefaultChar);

}  // namespace testbed
