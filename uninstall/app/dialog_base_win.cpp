#include "uninstall/app/dialog_base_win.h"

#include "uninstall/platform/unresolved_path_exception.h"

namespace uninstall {
namespace {

int g_fatalExitCode = 0;

// Ends the dialog the window belongs to and every dialog that owns it, up to the main
// window: each modal loop returns, and WinMain then sees the fatal code.
void EndAllDialogs(HWND window) {
  for (HWND w = GetAncestor(window, GA_ROOT); w != nullptr; w = GetWindow(w, GW_OWNER)) EndDialog(w, 0);
}

}  // namespace

int FatalExitCode() { return g_fatalExitCode; }
void SetFatalExit(int code) { g_fatalExitCode = code; }

INT_PTR CALLBACK StaticDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) SetWindowLongPtrA(window, DWLP_USER, lParam);
  auto* object = reinterpret_cast<CDialogBase*>(GetWindowLongPtrA(window, DWLP_USER));
  if (object == nullptr) {
    if (message == WM_COMMAND && HIWORD(wParam) == 0 && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
      EndDialog(window, LOWORD(wParam) == IDOK ? 1 : 0);
      return TRUE;
    }
    return 0;
  }
  object->window_ = window;
  try {
    return object->DialogProc(window, message, wParam, lParam);
  } catch (const CFileSpecException& e) {
    SetFatalExit(e.Code() != 0 ? e.Code() : 1);
    EndAllDialogs(window);
    return TRUE;
  }
}

}  // namespace uninstall
