#pragma once
// The About dialog (template 114): version, build time, platform and memory.
#include <windows.h>

#include "uninstall/app/dialog_base_win.h"
#include "uninstall/app/resource_strings_win.h"

namespace uninstall {

class CAboutDlg : public CDialogBase {
 public:
  INT_PTR DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void AddRow(const char* label, const std::string& value);

  ResourceStrings strings_;
  HWND list_ = nullptr;
  int columnCount_ = 0;
};

}  // namespace uninstall
