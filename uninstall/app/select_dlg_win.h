#pragma once
// The printer selection pane (IDD_SELECT): the maker's printers in a list view; the
// selected rows are the printers to remove.
#include <windows.h>
#include <commctrl.h>

#include "uninstall/app/dialog_base_win.h"
#include "uninstall/app/resource_strings_win.h"
#include "uninstall/database/uninstall_database.h"

namespace uninstall {

// Private messages of the main dialog.
constexpr UINT WM_APP_ENABLE_UNINSTALL = 1127;
constexpr UINT WM_APP_START_REMOVAL = 1128;
constexpr UINT WM_APP_REMOVAL_DONE = 1129;
constexpr UINT WM_APP_QUERY_NOT_SCANNER = 1131;
constexpr UINT WM_APP_QUERY_NOT_FAX = 1132;

class CSelectDlg : public CDialogBase {
 public:
  ~CSelectDlg() override;
  void SetDatabase(UninstallDatabase* database) { database_ = database; }
  INT_PTR DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  void FillPrinterList();
  // Writes keep of every listed printer from the selection; the number of selected rows.
  int CollectSelection();
  bool Shown() const { return shown_; }
  int SelectedCount() const { return selectedCount_; }

 private:
  void PrepareMenu();
  void OnCommand(int id);
  void SetView(DWORD view);

  UninstallDatabase* database_ = nullptr;
  HWND list_ = nullptr;
  HIMAGELIST smallImages_ = nullptr;
  HIMAGELIST largeImages_ = nullptr;
  HMENU menu_ = nullptr;
  HMENU popup_ = nullptr;
  ResourceStrings strings_;
  bool shown_ = false;
  int selectedCount_ = 0;
};

}  // namespace uninstall
