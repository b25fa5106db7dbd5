/*
 * Keeps the database and the dialogs that work on it in one object, so that they share its
 * lifetime. Window messages and the panes' own WM_APP messages all arrive at DialogProc, which
 * leads them to the private methods.
 */
#pragma once
// The main window (IDD_MAIN_NOBMP): hosts the selection and removal panes and runs the
// flow after the loading dialog.
#include <windows.h>

#include "uninstall/app/dialog_base_win.h"
#include "uninstall/app/loading_dlg_win.h"
#include "uninstall/app/prompts_win.h"
#include "uninstall/app/remove_dlg_win.h"
#include "uninstall/app/resource_strings_win.h"
#include "uninstall/app/select_dlg_win.h"
#include "uninstall/database/uninstall_database.h"
#include "uninstall/startup/option_list.h"

namespace uninstall {

class CMainDlg : public CDialogBase {
 public:
  CMainDlg(const OptionList& options, bool allComponents);
  INT_PTR DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnInitDialog(HWND window);
  void RunStartupFlow();
  void StartRemovalPane();
  void OnRemovalDone();
  void ShowPane(HWND pane, bool show) { ShowWindow(pane, show ? SW_SHOW : SW_HIDE); }
  void EnableUninstall(bool enable);
  void EnableExit(bool enable);
  void GreyClose();
  int RunScanner();
  int RunFax();

  // os_ comes before database_ because the constructor builds the database from it, and members
  // are built in the order declared.
  OsInfo os_;
  UninstallDatabase database_;
  CLoadingDlg loading_;
  CSelectDlg select_;
  CRemoveDlg remove_;
  ResourceStrings strings_;
  MessageBoxPrompts prompts_{strings_, nullptr};
  const OptionList& options_;
  // Decides whether a flagged fax is uninstalled after the printers.
  bool allComponents_;
  // Both panes are null until OnInitDialog creates them.
  HWND selectPane_ = nullptr;
  HWND removePane_ = nullptr;
};

}  // namespace uninstall
