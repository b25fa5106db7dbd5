/*
 * Registers a window class, makes one hidden window of it with default message handling, and
 * undoes both in the destructor, even after a Create that failed halfway.
 */
#include "testbed/twainhost/host_window.h"

namespace tanzhost {
namespace {

constexpr char kClassName[] = "TanzHostWindow";

}  // namespace

HostWindow::~HostWindow() {
  // The window goes first: Windows refuses to unregister a class while a window of it exists.
  if (window_) DestroyWindow(window_);
  if (classRegistered_) UnregisterClassA(kClassName, GetModuleHandleA(nullptr));
}

bool HostWindow::Create(std::string* error) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = kClassName;
  if (RegisterClassA(&windowClass)) {
    // Stays false when the class already existed, so the destructor leaves another owner's
    // registration alone.
    classRegistered_ = true;
  } else if (GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    *error = "cannot register the host window class (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  window_ = CreateWindowExA(0, kClassName, "tanzhost", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                            CW_USEDEFAULT, 320, 240, nullptr, nullptr, instance, nullptr);
  if (!window_) {
    *error = "cannot create the host window (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  return true;
}

}  // namespace tanzhost
