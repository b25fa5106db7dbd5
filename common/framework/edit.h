#pragma once
// An edit control. Derived classes that filter keys subclass the control
// (SubclassDlgItem) and override OnGetDlgCode, OnKeyDown and OnChar, calling the base
// (the control's own handling) for what they let through.
#include <windows.h>

#include "common/framework/wnd.h"

namespace tanz {

class CEdit : public CWnd {
 public:
  // Selects the characters from start up to end (-1: to the end of the text).
  void SetSel(int start, int end, BOOL noScroll = FALSE) {
    SendMessage(EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
    if (!noScroll) SendMessage(EM_SCROLLCARET);
  }
  void SetLimitText(UINT limit) { SendMessage(EM_LIMITTEXT, limit); }
};

}  // namespace tanz
