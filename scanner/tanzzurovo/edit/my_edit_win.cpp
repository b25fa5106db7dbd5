/*
 * Filters typed characters and takes over the dialog's navigation keys. WM_CHAR is filtered in
 * PreTranslateMessage and again in OnChar, both with the same keyState_, while OnKeyDown turns
 * Tab, Enter and Escape into posted messages.
 */
#include "scanner/tanzzurovo/edit/my_edit_win.h"

#include "scanner/tanzzurovo/edit/ansi_lead_byte_win.h"

namespace tanzzurovo {

// With all keys wanted, the dialog manager leaves Tab, Enter and Escape to OnKeyDown.
UINT CMyEdit::OnGetDlgCode() { return CEdit::OnGetDlgCode() | DLGC_WANTALLKEYS; }

HWND CMyEdit::KeyReceiver() const {
  HWND owner = ::GetWindow(GetSafeHwnd(), GW_OWNER);
  return owner != nullptr ? owner : GetParent();
}

void CMyEdit::OnKeyDown(UINT virtualKey, UINT repeatCount, UINT flags) {
  switch (virtualKey) {
    case VK_TAB: {
      // The high bit of GetKeyState means Shift is down; with lParam 0, wParam 1 moves the focus
      // back and 0 forward.
      const WPARAM previous = (GetKeyState(VK_SHIFT) & 0x8000) != 0 ? 1 : 0;
      ::PostMessageA(keyTarget_ != nullptr ? keyTarget_ : GetParent(), WM_NEXTDLGCTL, previous, 0);
      return;
    }
    case VK_RETURN:
      PostMessage(WM_KILLFOCUS);
      PostMessage(WM_SETFOCUS);
      ::PostMessageA(KeyReceiver(), WM_KEYDOWN, VK_RETURN, 0);
      return;
    case VK_ESCAPE:
      ::PostMessageA(KeyReceiver(), WM_KEYDOWN, VK_ESCAPE, 0);
      return;
    default:
      CEdit::OnKeyDown(virtualKey, repeatCount, flags);
  }
}

BOOL CMyEdit::PreTranslateMessage(MSG* msg) {
  // A character let through here is filtered once more by OnChar, which takes it again.
  if (msg->message == WM_CHAR && msg->hwnd == GetSafeHwnd() &&
      !AcceptAddressKey(&keyState_, static_cast<unsigned>(msg->wParam), filters_, &IsAnsiLeadByte)) {
    return TRUE;
  }
  return CEdit::PreTranslateMessage(msg);
}

void CMyEdit::OnChar(UINT character, UINT repeatCount, UINT flags) {
  if (AcceptAddressKey(&keyState_, character, filters_, &IsAnsiLeadByte)) CEdit::OnChar(character, repeatCount, flags);
}

}  // namespace tanzzurovo
