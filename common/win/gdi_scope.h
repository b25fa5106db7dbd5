#pragma once
// Scoped GDI state: a window's device context, a selected object and the text drawing
// state of a device context, each given back when the scope ends.
#include <windows.h>

namespace tanz {

// GetDC/ReleaseDC of one window (null: the screen).
class WindowDc {
 public:
  explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  ~WindowDc() {
    if (dc_ != nullptr) ReleaseDC(window_, dc_);
  }
  HDC get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }

 private:
  HWND window_;
  HDC dc_;
};

// Selects an object into a device context and selects the previous one back. The
// selected object is not owned: it must outlive this scope.
class ScopedSelectObject {
 public:
  ScopedSelectObject(HDC dc, HGDIOBJ object)
      : dc_(dc), previous_(object != nullptr ? SelectObject(dc, object) : nullptr) {}
  ScopedSelectObject(const ScopedSelectObject&) = delete;
  ScopedSelectObject& operator=(const ScopedSelectObject&) = delete;
  ~ScopedSelectObject() {
    if (previous_ != nullptr && previous_ != HGDI_ERROR) SelectObject(dc_, previous_);
  }

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

// Background mode, background colour and text colour, restored together.
class ScopedTextState {
 public:
  explicit ScopedTextState(HDC dc)
      : dc_(dc), mode_(GetBkMode(dc)), background_(GetBkColor(dc)), text_(GetTextColor(dc)) {}
  ScopedTextState(const ScopedTextState&) = delete;
  ScopedTextState& operator=(const ScopedTextState&) = delete;
  ~ScopedTextState() {
    SetBkMode(dc_, mode_);
    SetBkColor(dc_, background_);
    SetTextColor(dc_, text_);
  }

 private:
  HDC dc_;
  int mode_;
  COLORREF background_;
  COLORREF text_;
};

}  // namespace tanz
