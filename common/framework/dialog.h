#pragma once
// Dialogs from templates: modal (DoModal, with a message loop of our own) and modeless
// (Create; the host passes the dialog's messages to PreTranslateDialogMessage).
//
// Each message of the dialog is offered first to PreTranslateMessage of the window it
// is for and of each parent up to the dialog (a control's object, then the dialog),
// and the dialog's own PreTranslateMessage hands it to IsDialogMessage. Notifications
// of a control (WM_COMMAND, WM_NOTIFY, WM_DRAWITEM, WM_MEASUREITEM) go first to the
// control's object (CWnd::OnChildNotify), then to the handlers of the dialog: those
// mapped by control id and notification code, then OnOK (IDOK) and OnCancel (IDCANCEL,
// also Escape and the close box).
//
// Nothing thrown by a handler leaves the dialog procedure; an exception from
// OnInitDialog ends a modal dialog at once with -1 and makes Create fail.
#include <windows.h>

#include <functional>
#include <vector>

#include "common/framework/wnd.h"

namespace tanz {

class CDialog : public CWnd {
 public:
  // parent: the owner of the dialog's window (not owned); null for none.
  explicit CDialog(UINT templateId, HWND parent = nullptr);
  // A modeless dialog still open is destroyed.
  ~CDialog() override;

  // Runs the dialog until EndDialog: its result, or -1 when the window could not be
  // made (or a WM_QUIT arrived, which is posted again for the outer loop).
  virtual INT_PTR DoModal();

  // Makes the dialog's window for a modeless dialog. parent null: the constructor's.
  BOOL Create(HWND parent = nullptr);
  // The owner of the windows made from now on (not owned); for a dialog object that
  // outlives its windows and serves several owners.
  void SetOwnerWindow(HWND parent) { parent_ = parent; }
  BOOL DestroyWindow();

  // A modal dialog's loop ends with this result. A modeless dialog is hidden and keeps
  // its window until DestroyWindow.
  void EndDialog(int result);

  // The template's module; null (the default) means AfxGetResourceHandle() at the time
  // the window is made.
  void SetResourceModule(HINSTANCE module) { resourceModule_ = module; }

  // Offers msg to PreTranslateMessage of the window it is for and of every parent up to
  // this dialog. TRUE when used up: the caller neither translates nor dispatches it.
  // For messages of other windows FALSE. A modeless dialog's host calls this.
  BOOL PreTranslateDialogMessage(MSG* msg);

  // IsDialogMessage for a top-level dialog; a child dialog leaves that to its parent.
  BOOL PreTranslateMessage(MSG* msg) override;

  // The message map of the dialog, as data: a handler per control id and notification
  // code, searched in the order mapped.
  using CommandHandler = std::function<void()>;
  using NotifyHandler = std::function<LRESULT(NMHDR* header)>;
  void MapCommand(int controlId, UINT notifyCode, CommandHandler handler);
  void MapNotify(int controlId, UINT notifyCode, NotifyHandler handler);

  UINT templateId() const { return templateId_; }
  bool isModal() const { return modal_; }

 protected:
  virtual BOOL OnInitDialog() { return TRUE; }
  virtual void OnOK() { EndDialog(IDOK); }
  virtual void OnCancel() { EndDialog(IDCANCEL); }
  // WM_COMMAND not used up by a control: mapped handlers, then IDOK and IDCANCEL.
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  // WM_NOTIFY not used up by a control: mapped handlers; *result is the answer.
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
  // Every message of the dialog procedure; the default does what is described above
  // and answers FALSE (not handled) to the rest. Overrides call it for what they leave.
  virtual INT_PTR OnDialogMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // The answer of a message whose dialog procedure returns TRUE (DWLP_MSGRESULT).
  void SetMessageResult(LRESULT result);

 private:
  struct CommandEntry {
    int controlId;
    UINT notifyCode;
    CommandHandler handler;
  };
  struct NotifyEntry {
    int controlId;
    UINT notifyCode;
    NotifyHandler handler;
  };

  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  HWND MakeWindow(HWND parent);
  void RunModalLoop();

  UINT templateId_;
  HWND parent_;
  HINSTANCE resourceModule_ = nullptr;
  bool modal_ = false;
  bool endRequested_ = false;
  bool initFailed_ = false;
  INT_PTR result_ = -1;
  std::vector<CommandEntry> commands_;
  std::vector<NotifyEntry> notifications_;
};

}  // namespace tanz
