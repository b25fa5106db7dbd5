#pragma once
// Every message box of our Windows programs goes through ShowMessageBox, so that a
// test build can record the boxes instead of blocking on them.
#include <windows.h>

namespace tanz {

using MessageBoxHandler = int (*)(HWND owner, const char* text, const char* caption, UINT style);
using MessageBoxHandlerW = int (*)(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style);

// Shows the box (MessageBoxA) or hands it to the installed handler; returns the button id.
int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT style);
// The UTF-16 form (MessageBoxW), for the programs that keep their texts in UTF-16.
int ShowMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style);

// Install a handler in place of the real box (ANSI or UTF-16 form); nullptr restores
// the real one. Only test builds call these.
void SetMessageBoxHandler(MessageBoxHandler handler);
void SetWideMessageBoxHandler(MessageBoxHandlerW handler);

}  // namespace tanz
