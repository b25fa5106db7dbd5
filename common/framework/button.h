#pragma once
// A push button, check box or radio button of a dialog.
#include <windows.h>

#include "common/framework/wnd.h"

namespace tanz {

class CButton : public CWnd {
 public:
  // BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
  int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
  void SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
};

}  // namespace tanz
