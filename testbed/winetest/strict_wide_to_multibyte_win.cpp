/*
 * Refuses the argument combinations that are not allowed for UTF-8 and hands every other call to
 * the system unchanged.
 */
#include "testbed/winetest/strict_wide_to_multibyte_win.h"

namespace testbed {

int WINAPI StrictWideCharToMultiByte(UINT codePage, DWORD flags, LPCWCH text, int textLength, LPSTR out, int outSize,
                                     LPCCH defaultChar, LPBOOL usedDefaultChar) {
  const bool utf8 = codePage == CP_UTF8 || (codePage == CP_ACP && GetACP() == CP_UTF8);
  // Flags are tested before the pointers, so a call that breaks both rules reports
  // ERROR_INVALID_FLAGS. The mask lets 0 and WC_ERR_INVALID_CHARS through.
  if (utf8 && (flags & ~static_cast<DWORD>(WC_ERR_INVALID_CHARS)) != 0) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  if (utf8 && (defaultChar != nullptr || usedDefaultChar != nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return WideCharToMultiByte(codePage, flags, text, textLength, out, outSize, defaultChar, usedDefaultChar);
}

}  // namespace testbed
