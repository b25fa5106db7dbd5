/*
 * Binds a dialog window to its object and turns the window's messages into virtual calls and
 * mapped handlers. DoModal and Create both go through MakeWindow, which resets the end state and
 * passes the object to DialogProc; from then on the pointer in DWLP_USER leads each message to
 * OnDialogMessage. EndDialog only records a result and a flag, which the modal loop tests between
 * messages, so the window outlives the handler that ended it. A modal window is destroyed by
 * DoModal, a modeless one by DestroyWindow or the destructor.
 */
#include "common/framework/dialog.h"

#include <utility>

#include "common/framework/procedure_guard.h"
#include "common/framework/win_app.h"

namespace tanz {

CDialog::CDialog(UINT templateId, HWND parent) : templateId_(templateId), parent_(parent) {}

CDialog::~CDialog() {
  // WM_NCDESTROY comes back through DialogProc during this call, while the members still exist.
  // Virtual calls made from here reach this class's versions, not those of a derived class.
  HWND window = GetSafeHwnd();
  if (window != nullptr && ::IsWindow(window)) ::DestroyWindow(window);
}

void CDialog::MapCommand(int controlId, UINT notifyCode, CommandHandler handler) {
  commands_.push_back({controlId, notifyCode, std::move(handler)});
}

void CDialog::MapNotify(int controlId, UINT notifyCode, NotifyHandler handler) {
  notifications_.push_back({controlId, notifyCode, std::move(handler)});
}

HWND CDialog::MakeWindow(HWND parent) {
  HINSTANCE module = resourceModule_ != nullptr ? resourceModule_ : AfxGetResourceHandle();
  // Reset before the window is made: OnInitDialog runs inside CreateDialogParamA and may already
  // call EndDialog, whose flag and result must survive.
  endRequested_ = false;
  initFailed_ = false;
  result_ = -1;
  HWND window = CreateDialogParamA(module, MAKEINTRESOURCEA(templateId_), parent, &CDialog::DialogProc,
                                   reinterpret_cast<LPARAM>(this));
  // CreateDialogParamA still returns a window after OnInitDialog threw, so the failure travels in
  // initFailed_ and callers see null as for a missing template.
  if (window != nullptr && initFailed_) {
    ::DestroyWindow(window);
    return nullptr;
  }
  return window;
}

INT_PTR CDialog::DoModal() {
  if (GetSafeHwnd() != nullptr) return -1;
  // As the system's modal dialogs do: the owner takes no input while the dialog runs.
  HWND owner = parent_;
  // An owner that was already disabled, say by another modal dialog, is not enabled afterwards.
  const bool disableOwner = owner != nullptr && ::IsWindowEnabled(owner);
  if (disableOwner) ::EnableWindow(owner, FALSE);
  modal_ = true;
  HWND window = MakeWindow(owner);
  if (window != nullptr) {
    // When OnInitDialog has already ended the dialog, the window is neither shown nor given a
    // loop, and its result is returned.
    if (!endRequested_) {
      ::ShowWindow(window, SW_SHOWNORMAL);
      RunModalLoop();
    }
  }
  // The owner is enabled before the dialog goes, so that it is activated again.
  if (disableOwner) ::EnableWindow(owner, TRUE);
  // A handler may have destroyed the window during the loop; without an EndDialog the result is
  // then still the -1 set by MakeWindow.
  if (window != nullptr && ::IsWindow(window)) ::DestroyWindow(window);
  modal_ = false;
  return window != nullptr ? result_ : -1;
}

void CDialog::RunModalLoop() {
  while (!endRequested_ && GetSafeHwnd() != nullptr) {
    MSG msg;
    // No window filter: the thread's other windows keep getting their messages while the dialog
    // runs.
    const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == -1) break;
    if (got == 0) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      result_ = -1;
      break;
    }
    if (!PreTranslateDialogMessage(&msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
}

BOOL CDialog::Create(HWND parent) {
  if (GetSafeHwnd() != nullptr) return FALSE;
  modal_ = false;
  return MakeWindow(parent != nullptr ? parent : parent_) != nullptr;
}

BOOL CDialog::DestroyWindow() {
  HWND window = GetSafeHwnd();
  return window != nullptr && ::DestroyWindow(window);
}

void CDialog::EndDialog(int result) {
  result_ = result;
  endRequested_ = true;
  HWND window = GetSafeHwnd();
  if (window == nullptr) return;
  if (modal_) {
    // Wakes the loop when this runs inside a message that the loop did not dispatch
    // (a sent message, a nested loop).
    ::PostMessageA(window, WM_NULL, 0, 0);
  } else {
    ::ShowWindow(window, SW_HIDE);
  }
}

BOOL CDialog::PreTranslateDialogMessage(MSG* msg) {
  HWND dialog = GetSafeHwnd();
  // Messages posted to the thread have no window and are left to the caller.
  if (msg == nullptr || dialog == nullptr || msg->hwnd == nullptr) return FALSE;
  if (msg->hwnd != dialog && !::IsChild(dialog, msg->hwnd)) return FALSE;
  try {
    // Windows without an object of ours are passed over. The walk stops at the dialog, so its
    // owner is not asked.
    for (HWND window = msg->hwnd; window != nullptr; window = ::GetParent(window)) {
      CWnd* object = FromHandlePermanent(window);
      if (object != nullptr && object->PreTranslateMessage(msg)) return TRUE;
      if (window == dialog) break;
    }
  } catch (...) {
    // Half handled: better dropped than handled twice.
    ReportCaughtException("PreTranslateMessage");
    return TRUE;
  }
  return FALSE;
}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
  if ((GetStyle() & WS_CHILD) != 0) return FALSE;
  return IsDialogMessageA(GetSafeHwnd(), msg);
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM) {
  const int controlId = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  // The first match wins, and it comes before the defaults: a handler mapped for IDOK with
  // BN_CLICKED replaces OnOK. BN_CLICKED is 0, the code a menu command also carries, so such a
  // handler answers menus too, while an accelerator arrives with 1.
  for (const CommandEntry& entry : commands_) {
    if (entry.controlId == controlId && entry.notifyCode == code) {
      entry.handler();
      return TRUE;
    }
  }
  // Buttons, menus and accelerators; other notifications of controls with these ids
  // (focus changes of a BS_NOTIFY button) are no command.
  if (code == BN_CLICKED || code == 1) {
    if (controlId == IDOK) {
      OnOK();
      return TRUE;
    }
    if (controlId == IDCANCEL) {
      OnCancel();
      return TRUE;
    }
  }
  return FALSE;
}

BOOL CDialog::OnNotify(WPARAM, LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (header == nullptr) return FALSE;
  for (const NotifyEntry& entry : notifications_) {
    if (entry.controlId == static_cast<int>(header->idFrom) && entry.notifyCode == header->code) {
      *result = entry.handler(const_cast<NMHDR*>(header));
      return TRUE;
    }
  }
  return FALSE;
}

void CDialog::SetMessageResult(LRESULT result) {
  SetWindowLongPtrA(GetSafeHwnd(), DWLP_MSGRESULT, static_cast<LONG_PTR>(result));
}

INT_PTR CDialog::OnDialogMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  switch (message) {
    case WM_INITDIALOG:
      return OnInitDialog();
    case WM_COMMAND:
      // lParam is the control for notifications; null for menus and accelerators.
      if (lParam != 0 && ReflectChildNotify(reinterpret_cast<HWND>(lParam), message, wParam, lParam, &result)) {
        return TRUE;
      }
      return OnCommand(wParam, lParam);
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header == nullptr) return FALSE;
      if (ReflectChildNotify(header->hwndFrom, message, wParam, lParam, &result) ||
          OnNotify(wParam, lParam, &result)) {
        // Stored only after the handler has run, because messages handled in between could
        // overwrite DWLP_MSGRESULT.
        SetMessageResult(result);
        return TRUE;
      }
      return FALSE;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      // For a menu item hwndItem holds a menu handle, not a window, so there is no control to ask.
      if (item != nullptr && item->CtlType != ODT_MENU &&
          ReflectChildNotify(item->hwndItem, message, wParam, lParam, &result)) {
        return TRUE;
      }
      return FALSE;
    }
    case WM_MEASUREITEM: {
      // Fixed-height owner-drawn controls ask while the template is still being made,
      // before any object is attached: then the dialog's own default height applies.
      const auto* item = reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam);
      // This message names the control only by its id, so the window is looked up in the dialog.
      if (item != nullptr && item->CtlType != ODT_MENU &&
          ReflectChildNotify(::GetDlgItem(GetSafeHwnd(), static_cast<int>(item->CtlID)), message, wParam, lParam,
                             &result)) {
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

INT_PTR CALLBACK CDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CDialog* self = nullptr;
  if (message == WM_INITDIALOG) {
    self = reinterpret_cast<CDialog*>(lParam);
    SetWindowLongPtrA(window, DWLP_USER, reinterpret_cast<LONG_PTR>(self));
    // Attached before OnInitDialog runs, which needs the window handle to reach its controls.
    if (self != nullptr) self->AttachFromProcedure(window);
  } else {
    self = reinterpret_cast<CDialog*>(GetWindowLongPtrA(window, DWLP_USER));
  }
  // Messages sent before WM_INITDIALOG, such as WM_SETFONT, find no pointer yet and get the
  // system's default handling.
  if (self == nullptr) return FALSE;

  INT_PTR answer = FALSE;
  // An exception must not unwind through the system's frames that called this procedure.
  try {
    answer = self->OnDialogMessage(message, wParam, lParam);
  } catch (...) {
    ReportCaughtException("a dialog procedure");
    if (message == WM_INITDIALOG) {
      self->initFailed_ = true;
      self->EndDialog(-1);
    }
    answer = FALSE;
  }
  // The last message of a window. The pointer is cleared and the object detached before
  // PostNcDestroy, and after it only the local answer is used.
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrA(window, DWLP_USER, 0);
    self->DetachAfterDestroy();
    try {
      self->PostNcDestroy();
    } catch (...) {
      ReportCaughtException("PostNcDestroy");
    }
  }
  return answer;
}

}  // namespace tanz
