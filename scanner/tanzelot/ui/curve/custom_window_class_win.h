#pragma once
// The plain window class the custom controls are created with (arrow cursor, no
// background brush: they paint every pixel themselves), registered once per module.
#include <windows.h>

namespace tanzelot {

const char* CustomControlClass();

// Creates a child window of that class; null on failure.
HWND CreateCustomControl(HWND parent, const RECT& rect, int id, DWORD style);

}  // namespace tanzelot
