#pragma once
// The diagnostic list (template 116): what the removal would touch, by category.
#include <windows.h>

#include "uninstall/app/dialog_base_win.h"
#include "uninstall/database/uninstall_database.h"

namespace uninstall {

class CQaDebugDlg : public CDialogBase {
 public:
  CQaDebugDlg(UninstallDatabase* database, int selectedCount) : database_(database), selectedCount_(selectedCount) {}
  INT_PTR DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Fill();

  HWND list_ = nullptr;
  int columnCount_ = 0;
  UninstallDatabase* database_;
  int selectedCount_;
  bool oneProfile_ = false;
  int category_ = 1;
};

}  // namespace uninstall
