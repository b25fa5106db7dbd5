#pragma once
// The window base of our framework: one object per window, found again from the window
// handle. A window is attached to its object (Attach: the object only wraps the handle)
// or subclassed (SubclassWindow: the object's WindowProc sees every message first); a
// subclassed window is detached by itself when it is destroyed. The object never owns
// the window: destroying the object detaches it and leaves the window alone.
//
// Objects are used on the thread that runs their window only.
#include <windows.h>

#include <string>

namespace tanz {

class CWnd {
 public:
  CWnd() = default;
  virtual ~CWnd();
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  HWND GetSafeHwnd() const { return window_; }
  operator HWND() const { return window_; }

  // The object attached to a window of this module, or null.
  static CWnd* FromHandlePermanent(HWND window);

  // Maps the window to this object. FALSE when either is attached already.
  BOOL Attach(HWND window);
  // Forgets the window (undoing a subclassing first); returns it.
  HWND Detach();
  // Attach, and route the window's messages through WindowProc.
  BOOL SubclassWindow(HWND window);
  BOOL SubclassDlgItem(int controlId, HWND parent);
  // Gives the window its own procedure back and detaches; null when another procedure
  // was put in front of ours meanwhile (the window then stays subclassed and attached).
  HWND UnsubclassWindow();

  // Offered each message before it is translated and dispatched, from the focused
  // window's object up to its dialog's (CDialog::PreTranslateDialogMessage). TRUE
  // when the message is used up.
  virtual BOOL PreTranslateMessage(MSG* msg);

  // A notification of this window to its parent (WM_COMMAND, WM_NOTIFY, WM_DRAWITEM,
  // WM_MEASUREITEM), offered here first. TRUE when used up; *result is the answer.
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  // Offers a notification to the object of the child that sent it.
  static BOOL ReflectChildNotify(HWND child, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

  // Thin Win32 calls on the attached window.
  HWND GetDlgItem(int controlId) const { return ::GetDlgItem(window_, controlId); }
  int GetDlgCtrlID() const { return ::GetDlgCtrlID(window_); }
  HWND GetParent() const { return ::GetParent(window_); }
  std::string GetWindowText() const;
  BOOL SetWindowText(const char* text) { return ::SetWindowTextA(window_, text); }
  std::string GetDlgItemText(int controlId) const;
  BOOL SetDlgItemText(int controlId, const char* text) { return ::SetDlgItemTextA(window_, controlId, text); }
  BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(window_, enable); }
  BOOL IsWindowEnabled() const { return ::IsWindowEnabled(window_); }
  BOOL ShowWindow(int command) { return ::ShowWindow(window_, command); }
  BOOL IsWindowVisible() const { return ::IsWindowVisible(window_); }
  BOOL MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE) {
    return ::MoveWindow(window_, x, y, width, height, repaint);
  }
  BOOL SetWindowPos(HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    return ::SetWindowPos(window_, insertAfter, x, y, width, height, flags);
  }
  RECT GetWindowRect() const;
  RECT GetClientRect() const;
  DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongPtrA(window_, GWL_STYLE)); }
  // Removes then adds style bits; TRUE when the style changed.
  BOOL ModifyStyle(DWORD remove, DWORD add);
  HFONT GetFont() const { return reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)); }
  void SetFont(HFONT font, BOOL redraw = TRUE) {
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), MAKELPARAM(redraw, 0));
  }
  BOOL Invalidate(BOOL erase = TRUE) { return ::InvalidateRect(window_, nullptr, erase); }
  HWND SetFocus() { return ::SetFocus(window_); }
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendMessageA(window_, message, wParam, lParam);
  }
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::PostMessageA(window_, message, wParam, lParam);
  }
  UINT IsDlgButtonChecked(int controlId) const { return ::IsDlgButtonChecked(window_, controlId); }
  BOOL CheckDlgButton(int controlId, UINT check) { return ::CheckDlgButton(window_, controlId, check); }
  BOOL CheckRadioButton(int first, int last, int check) { return ::CheckRadioButton(window_, first, last, check); }

 protected:
  // Every message of a subclassed window. The default hands WM_GETDLGCODE, WM_KEYDOWN
  // and WM_CHAR to the handlers below and everything else to DefWindowProc.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // The window's own procedure (the one before the subclassing).
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // The message being handled, given to the window's own procedure unchanged.
  LRESULT Default();

  virtual UINT OnGetDlgCode();
  virtual void OnKeyDown(UINT virtualKey, UINT repeatCount, UINT flags);
  virtual void OnChar(UINT character, UINT repeatCount, UINT flags);

  // After the window is gone and detached (subclassed windows and dialogs).
  virtual void PostNcDestroy() {}

  // For CDialog, whose windows are attached from their dialog procedure.
  void AttachFromProcedure(HWND window);
  void DetachAfterDestroy();

 private:
  struct CurrentMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  static LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND window_ = nullptr;
  WNDPROC ownProcedure_ = nullptr;  // set while subclassed
  CurrentMessage current_{};
};

}  // namespace tanz
