#pragma once
// HTML Help, bound at run time from the system directory. Help calls go through a
// replaceable handler so tests can see them (Wine implements no help popups).
#include <windows.h>

#include <cstdint>

namespace tanz {

using HtmlHelpHandler = HWND (*)(HWND caller, const char* file, UINT command, uintptr_t data);

// Calls HtmlHelpA, or the installed handler; nullptr when help is not available.
HWND CallHtmlHelp(HWND caller, const char* file, UINT command, uintptr_t data);

// Only test builds call this; nullptr restores the real help.
void SetHtmlHelpHandler(HtmlHelpHandler handler);

constexpr UINT kHelpInitialize = 0x001C;
constexpr UINT kHelpUninitialize = 0x001D;

}  // namespace tanz
