/*
 * Turns keystrokes and focus changes in a numeric edit into text changes and notifications to one
 * target window. Typed characters pass the kind's filter before the base class sees them, while
 * Tab, Enter and Escape are taken without any default processing. Completion is sent and text
 * changes are posted, both carrying the control id and the object's address. Filtering, validation
 * and conversion share one process-wide separator.
 */
#include "scanner/tanzelot/ui/edit/my_edit_win.h"

namespace tanzelot {
namespace {

char g_decimalSeparator = '.';

}  // namespace

char ProgramDecimalSeparator() { return g_decimalSeparator; }

void ReadProgramDecimalSeparator() {
  // Windows allows separators of up to three characters; only one is usable here.
  char text[8] = {};
  // A failed query leaves an empty text, which DecimalSeparatorOf turns into '.'.
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, text, sizeof(text)) == 0) text[0] = '\0';
  text[sizeof(text) - 1] = '\0';
  g_decimalSeparator = DecimalSeparatorOf(text);
}

CMyEdit::CMyEdit() { ReadProgramDecimalSeparator(); }

void CMyEdit::SetNumberKind(int kind) {
  kind_ = kind;
  flags_ = FlagsOfNumberKind(kind);
}

int CMyEdit::ValidateNumberText(int kind, std::string* text) {
  // The qualified name is needed because the member of the same name hides the free function.
  return tanzelot::ValidateNumberText(kind, ProgramDecimalSeparator(), text);
}

HWND CMyEdit::NotifyTarget() const { return notifyTarget_ != nullptr ? notifyTarget_ : GetParent(); }

void CMyEdit::SendCompletion(WORD kind) {
  // A handler that moves the focus causes EN_KILLFOCUS inside the send, which comes back here
  // through OnChildNotify; the flag stops that second completion.
  if (notifying_) return;
  notifying_ = true;
  const auto id = static_cast<WORD>(::GetWindowLongPtrA(GetSafeHwnd(), GWLP_ID) & 0xFFFF);
  ::SendMessageA(NotifyTarget(), kEditNotifyMessage, MAKEWPARAM(id, kind), reinterpret_cast<LPARAM>(this));
  notifying_ = false;
}

void CMyEdit::PostTextChanged() {
  const auto id = static_cast<WORD>(::GetWindowLongPtrA(GetSafeHwnd(), GWLP_ID) & 0xFFFF);
  ::PostMessageA(NotifyTarget(), kEditNotifyMessage, MAKEWPARAM(id, kEditTextChanged), reinterpret_cast<LPARAM>(this));
}

UINT CMyEdit::OnGetDlgCode() {
  // Asks the dialog manager to pass Tab, Enter and Escape to OnKeyDown instead of acting on them.
  UINT code = CEdit::OnGetDlgCode() | DLGC_WANTALLKEYS;
  if (noDefaultButton_) code |= DLGC_UNDEFPUSHBUTTON;
  return code;
}

void CMyEdit::OnKeyDown(UINT virtualKey, UINT repeatCount, UINT flags) {
  switch (virtualKey) {
    case VK_TAB: {
      const WPARAM previous = (GetKeyState(VK_SHIFT) & 0x8000) != 0 ? 1 : 0;
      ::PostMessageA(NotifyTarget(), WM_NEXTDLGCTL, previous, 0);
      return;
    }
    case VK_RETURN:
      // The value is completed first, so its handler has returned before the Enter handler runs.
      SendCompletion(kEditValueComplete);
      SendCompletion(kEditEnterPressed);
      return;
    case VK_ESCAPE: {
      HWND owner = ::GetWindow(GetSafeHwnd(), GW_OWNER);
      ::PostMessageA(owner != nullptr ? owner : GetParent(), WM_KEYDOWN, VK_ESCAPE, 0);
      return;
    }
    default:
      CEdit::OnKeyDown(virtualKey, repeatCount, flags);
      // Delete produces no WM_CHAR, so the change is reported here; Backspace arrives in OnChar as
      // a character.
      if (virtualKey == VK_DELETE) PostTextChanged();
  }
}

void CMyEdit::OnChar(UINT character, UINT repeatCount, UINT flags) {
  if (ActOnTypedChar(flags_, ProgramDecimalSeparator(), character) != TypedCharAction::kAccept) return;
  CEdit::OnChar(character, repeatCount, flags);
  PostTextChanged();
}

BOOL CMyEdit::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && HIWORD(wParam) == EN_KILLFOCUS) {
    SendCompletion(kEditValueComplete);
    *result = 0;
    return TRUE;
  }
  return CEdit::OnChildNotify(message, wParam, lParam, result);
}

bool GetEditDouble(const CMyEdit& edit, double* value) {
  std::string text = edit.GetWindowText();
  return ConvertEditDouble(edit.numberKind(), ProgramDecimalSeparator(), text, value);
}

bool GetEditInt(const CMyEdit& edit, int* value) {
  std::string text = edit.GetWindowText();
  return ConvertEditInt(edit.numberKind(), ProgramDecimalSeparator(), text, value);
}

void SetEditUInt(CMyEdit& edit, unsigned value) { SetCtrlTextIfChanged(edit, FormatEditUInt(value)); }

bool SetCtrlTextIfChanged(tanz::CWnd& control, const std::string& text) {
  // False means either an equal text or, from the line below, a failed set; callers cannot tell
  // the two apart.
  if (control.GetWindowText() == text) return false;
  return control.SetWindowText(text.c_str()) != FALSE;
}

LRESULT CMyNonActiveEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCHITTEST:
      return HTNOWHERE;
    // Button messages that are sent to the window directly, without a hit test, are swallowed
    // here.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
      return 0;
    default:
      return CEdit::WindowProc(message, wParam, lParam);
  }
}

}  // namespace tanzelot
