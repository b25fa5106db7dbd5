#pragma once
// HTML Help, bound at run time from the system directory. Help calls go through a
// replaceable handler so tests can see them (Wine implements no help popups).
#include <windows.h>

#include <cstdint>

namespace tanz {

using HtmlHelpHandler = HWND (*)(HWND caller, const char* file, UINT command, uintptr_t data);
using HtmlHelpHandlerW = HWND (*)(HWND caller, const wchar_t* file, UINT command, uintptr_t data);

// Calls HtmlHelpA, or the installed handler; nullptr when help is not available.
HWND CallHtmlHelp(HWND caller, const char* file, UINT command, uintptr_t data);

// The UTF-16 form. Its help control is the one registered for the HTML Help class
// (HKEY_CLASSES_ROOT, taken only when it names an absolute path), else hhctrl.ocx from
// the system directory; the entry is ordinal 15. Without either, help stays silent.
HWND CallHtmlHelp(HWND caller, const wchar_t* file, UINT command, uintptr_t data);

// Only test builds call these; nullptr restores the real help.
void SetHtmlHelpHandler(HtmlHelpHandler handler);
void SetWideHtmlHelpHandler(HtmlHelpHandlerW handler);

// The registered help control's path as read from the registry value: used only when
// it is absolute (a drive and a backslash, or a UNC name); exposed for tests.
bool IsAbsoluteLibraryPath(const wchar_t* path);

// The text popup's record of the UTF-16 entry (the platform header declares it only in
// the character width the program is built for).
struct HtmlHelpPopupW {
  int cbStruct;
  HINSTANCE hinst;
  UINT idString;
  const wchar_t* pszText;
  POINT pt;
  COLORREF clrForeground;
  COLORREF clrBackground;
  RECT rcMargins;
  const wchar_t* pszFont;
};

constexpr UINT kHelpDisplayTextPopup = 0x000E;
constexpr UINT kHelpContext = 0x000F;
constexpr UINT kHelpTableForWmHelp = 0x0011;
constexpr UINT kHelpInitialize = 0x001C;
constexpr UINT kHelpUninitialize = 0x001D;

}  // namespace tanz
