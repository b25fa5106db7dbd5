#pragma once
// A thin application object in the style of the framework the design names: one global
// instance per module, started at load and shut down at unload.
#include <windows.h>

namespace tanz {

class CWinApp {
 public:
  // The newest application object of the module becomes the module's one (AfxGetApp).
  CWinApp();
  virtual ~CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  // Nonzero when the module may stay loaded.
  virtual BOOL InitInstance() { return TRUE; }
  virtual int ExitInstance() { return 0; }
  // Instead of ExitInstance when the process ends with the module still loaded: the
  // other threads are already gone and locks they held may be held for ever, so nothing
  // here may join, wait or take a lock. What is left goes with the process.
  virtual void AbandonAtProcessEnd() {}

  HINSTANCE instanceHandle() const { return instance_; }
  void setInstanceHandle(HINSTANCE instance) { instance_ = instance; }

  // Where dialog templates, icons, bitmaps and string resources come from.
  HINSTANCE resourceHandle() const { return resources_ ? resources_ : instance_; }
  void setResourceHandle(HINSTANCE resources) { resources_ = resources; }

  // The window that owns boxes shown without a parent (not owned).
  HWND mainWindow() const { return mainWindow_; }
  void setMainWindow(HWND window) { mainWindow_ = window; }

 private:
  HINSTANCE instance_ = nullptr;
  HINSTANCE resources_ = nullptr;
  HWND mainWindow_ = nullptr;
};

// The module's application object; null before it is constructed or after it is gone.
CWinApp* AfxGetApp();

// Where this module's dialog templates come from: the application object's resource
// handle, or the module that holds this code when there is no application object.
HINSTANCE AfxGetResourceHandle();

}  // namespace tanz
