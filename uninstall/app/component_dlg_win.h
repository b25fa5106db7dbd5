#pragma once
// The component dialog (IDD_COMPONENT): printer only, or the scanner and fax products too.
#include <windows.h>

#include "uninstall/app/dialog_base_win.h"
#include "uninstall/app/resource_strings_win.h"

namespace uninstall {

class CComponentDlg : public CDialogBase {
 public:
  explicit CComponentDlg(int choice = 1) : choice_(choice) {}
  INT_PTR DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  // 0 printer and scanner drivers, 1 printer driver only, 2 scanner driver.
  int Choice() const { return choice_; }

 private:
  int choice_;
  ResourceStrings strings_;
};

}  // namespace uninstall
