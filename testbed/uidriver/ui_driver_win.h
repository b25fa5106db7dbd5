#pragma once
// Drives the dialogs of the process it runs in, from a thread of its own, as a user
// would: finds controls by id, clicks, types texts, chooses combo box items by their
// item data, presses keys and reads texts back. Keys are posted, so they pass through
// the dialog's own message loop (PreTranslateMessage, IsDialogMessage) like real ones.
//
//   UiThreadWatch watch;                          // on the thread that runs the dialogs
//   std::thread user([&] {
//     UiDriver dialog(watch.WaitForDialog(5000), &watch);
//     dialog.SetText(IDC_NAME, "x");
//     dialog.Click(IDOK);
//   });
//   const INT_PTR result = myDialog.DoModal();
//   user.join();
#include <windows.h>

#include <string>

#include "common/win/unique_handle.h"

namespace testbed {

// Watches one thread of this process (by default the calling one) through two hooks:
// the dialogs it initialises and the messages it takes from its queue. Made on any
// thread; one watch at a time in a process.
class UiThreadWatch {
 public:
  explicit UiThreadWatch(DWORD threadId = GetCurrentThreadId());
  ~UiThreadWatch();
  UiThreadWatch(const UiThreadWatch&) = delete;
  UiThreadWatch& operator=(const UiThreadWatch&) = delete;

  // The next dialog the thread initialised (each one once, in order), or null after
  // the time-out.
  HWND WaitForDialog(DWORD timeoutMs);

  // Posts a marker to the window and waits until its thread takes it from the queue:
  // everything posted before it has then been handled. false after the time-out.
  bool Settle(HWND window, DWORD timeoutMs);

 private:
  static LRESULT CALLBACK AfterWindowProc(int code, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK OnGetMessage(int code, WPARAM wParam, LPARAM lParam);

  tanz::UniqueKernelHandle dialogReady_;
  tanz::UniqueKernelHandle markerTaken_;
  tanz::UniqueWinHook windowHook_;
  tanz::UniqueWinHook messageHook_;
};

// The window that has the keyboard focus on the thread that runs `window`.
HWND FocusOf(HWND window);

// Time-out of each step that waits for the dialog's thread.
constexpr DWORD kUiStepTimeoutMs = 10000;

class UiDriver {
 public:
  // dialog: not owned; watch: not owned, for the steps that wait (null: they do not).
  UiDriver(HWND dialog, UiThreadWatch* watch) : dialog_(dialog), watch_(watch) {}

  HWND dialog() const { return dialog_; }
  HWND Control(int id) const { return GetDlgItem(dialog_, id); }
  bool IsOpen() const { return IsWindow(dialog_) != FALSE; }

  // BM_CLICK: the button notifies its dialog as for a mouse click.
  bool Click(int id);
  // WM_SETTEXT, and the EN_CHANGE the control sends with it.
  bool SetText(int id, const std::string& text);
  // WM_GETTEXTLENGTH and WM_GETTEXT: the whole text.
  std::string Text(int id) const;
  // Selects the first combo box item with the data and tells the dialog as a choice in
  // the list does (CBN_SELENDOK, then CBN_SELCHANGE). false when no item has it.
  bool SelectByData(int id, LRESULT data);
  // CB_GETCURSEL, CB_GETCOUNT and the text of an item (this process only: the text is
  // copied into the caller's memory). Empty for CB_ERR.
  int Selection(int id) const;
  int ItemCount(int id) const;
  std::string ItemText(int id, int index) const;
  // Gives the control the focus (WM_NEXTDLGCTL) and posts the key down and up to it;
  // returns once the dialog's thread has handled them.
  bool SendKey(int id, UINT virtualKey);
  // A drag with the left button from one client point of the dialog to another, as
  // posted mouse messages (button down, moves on the way, button up), so they reach the
  // dialog through its message loop; returns once its thread has handled them.
  bool Drag(POINT from, POINT to);
  // Picture of the dialog under TANZ_SCREENSHOT_DIR/<test>/<name>.png.
  bool SavePicture(const std::string& test, const std::string& name);

 private:
  HWND dialog_;
  UiThreadWatch* watch_;
};

}  // namespace testbed
