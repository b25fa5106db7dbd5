#pragma once
// The host's own hidden top-level window: the parent handed to the source manager and,
// once sources are enabled, the window to which Wine posts the source's messages.
#include <windows.h>

#include <string>

namespace tanzhost {

class HostWindow {
 public:
  HostWindow() = default;
  ~HostWindow();
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  // Registers the class and creates the window (never shown); false with a reason.
  bool Create(std::string* error);
  HWND handle() const { return window_; }

 private:
  HWND window_ = nullptr;
  bool classRegistered_ = false;  // by this object, which then unregisters it
};

}  // namespace tanzhost
