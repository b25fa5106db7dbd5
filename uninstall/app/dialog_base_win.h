#pragma once
// The base of every dialog object of the uninstaller, and the one dialog procedure the
// system calls for all of them. A CFileSpecException (a path that cannot be resolved)
// must never travel through the system's callbacks: the procedure catches it, ends the
// dialogs and leaves the exit code for WinMain.
#include <windows.h>

namespace uninstall {

class CDialogBase {
 public:
  virtual ~CDialogBase() = default;
  virtual INT_PTR DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;

  HWND Window() const { return window_; }

 private:
  friend INT_PTR CALLBACK StaticDialogProc(HWND, UINT, WPARAM, LPARAM);
  HWND window_ = nullptr;
};

// The dialog procedure of every template; the object comes as the creation parameter.
INT_PTR CALLBACK StaticDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Set when a dialog procedure caught a fatal error: the program ends with this code.
// 0 while none has happened.
int FatalExitCode();
void SetFatalExit(int code);

}  // namespace uninstall
