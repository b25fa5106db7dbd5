#include "scanner/tanzelot/ui/curve/custom_window_class_win.h"

namespace tanzelot {
namespace {

constexpr char kClassName[] = "TanzelotCustomControl";

HINSTANCE ThisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<const char*>(&ThisModule), &module);
  return module;
}

}  // namespace

const char* CustomControlClass() {
  WNDCLASSA existing;
  if (!GetClassInfoA(ThisModule(), kClassName, &existing)) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = ThisModule();
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kClassName;
    RegisterClassA(&wc);
  }
  return kClassName;
}

HWND CreateCustomControl(HWND parent, const RECT& rect, int id, DWORD style) {
  return CreateWindowExA(0, CustomControlClass(), "", style, rect.left, rect.top, rect.right - rect.left,
                         rect.bottom - rect.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         ThisModule(), nullptr);
}

}  // namespace tanzelot
