/*
 * Joins a modal dialog to the loading sequence: the same object receives the window's messages
 * and, as a private LoadingActions, does the work asked of that interface. CMainDlg hands it the
 * database first and then opens it, going on only when the dialog ends with IDOK.
 */
#pragma once
// The loading dialog (template 115): runs the loading sequence on a timer, with its
// progress bar and a Cancel button that asks first.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "uninstall/app/dialog_base_win.h"
#include "uninstall/app/prompts_win.h"
#include "uninstall/app/resource_strings_win.h"
#include "uninstall/startup/loading_sequence.h"
#include "uninstall/startup/option_list.h"

namespace uninstall {

class CLoadingDlg : public CDialogBase, private LoadingActions {
 public:
  explicit CLoadingDlg(const OptionList& options);
  void SetDatabase(UninstallDatabase* database) { database_ = database; }

  INT_PTR DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  bool IsAdministrator() override;
  void CloseCompanionWindows() override;
  bool StopSpooler() override;
  bool StartSpooler() override;
  std::size_t FindScripts() override;
  void ParseScripts() override;
  PrinterListing ListPrinters() override;
  void SetProgressPosition(int position) override;
  void SetProgressStepSize(int size) override;
  void StepProgress() override;

  void OnTimer();
  LoadingActions& Actions() { return *this; }

  // Null until SetDatabase; the main dialog sets it before this dialog opens.
  UninstallDatabase* database_ = nullptr;
  // A reference, so the options must outlive this dialog.
  const OptionList& options_;
  OsInfo os_;
  std::vector<std::string> scripts_;
  ResourceStrings strings_;
  // Built from strings_, which therefore has to be declared above it.
  MessageBoxPrompts prompts_{strings_, nullptr};
  std::unique_ptr<LoadingSequence> sequence_;
};

}  // namespace uninstall
