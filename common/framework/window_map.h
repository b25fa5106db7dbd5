#pragma once
// Which object of this module wraps which window. One map per module (each program or
// library links its own copy), so an object of another module is never found.
#include <windows.h>

namespace tanz {

class CWnd;

namespace window_map {

// FALSE when the window is mapped already.
bool Insert(HWND window, CWnd* object);
void Erase(HWND window);
CWnd* Find(HWND window);

}  // namespace window_map
}  // namespace tanz
