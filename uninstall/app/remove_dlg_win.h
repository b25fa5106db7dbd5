#pragma once
// The removal pane (IDD_REMOVE): the checklist of nine stages and the removal sequence on
// a 200 ms timer.
#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>

#include "uninstall/app/dialog_base_win.h"
#include "uninstall/app/prompts_win.h"
#include "uninstall/app/resource_strings_win.h"
#include "uninstall/platform/restart_win.h"
#include "uninstall/removal/removal_sequence.h"
#include "uninstall/removal_win/entry_removal_win.h"
#include "uninstall/removal_win/system_removal_win.h"

namespace uninstall {

class CRemoveDlg : public CDialogBase, private RemovalActions {
 public:
  ~CRemoveDlg() override;
  void SetDatabase(UninstallDatabase* database) { database_ = database; }
  INT_PTR DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  void StartRemoval();
  // From StartRemoval until the last step has run (or the removal was abandoned).
  bool RemovalRunning() const { return sequence_ && !sequence_->Done(); }

  // The restart calls the finish uses; the program sets the real ones, a test build its
  // recorder. Unset, a restart fails (and the user is told to restart by hand).
  static void SetRestartCalls(const RestartCalls* calls);
  static bool RestartSystem(RestartKind kind, const OsInfo& os);

 private:
  void Paint();
  RemovalActions& Actions() { return *this; }
  void Mark(int row);

  // RemovalActions
  void BeginWaitCursor() override;
  void RestoreCursor() override;
  void MarkRow(int row) override { Mark(row); }
  void SetCurrentRow(int row) override { currentRow_ = row; }
  std::string FindMaskingProgram(const std::string& fileName) override { return MaskingProgram::Find(fileName); }
  bool StartMaskingProgram(const std::string& path) override { return masking_.Start(path); }
  bool MaskingProgramRunning() override { return masking_.Running(); }
  void ForgetMaskingProgram() override { masking_.Forget(); }
  void RemovePrinters() override;
  void RemoveDrivers(const std::string& environment) override;
  void RemoveMonitors(const std::string& environment) override;
  void CallHooks() override;
  void RemovePrintProcessors(const std::string& environment) override;
  void RemoveServices() override;
  void CloseSpoolerWindow() override;
  bool StopSpooler() override;
  bool StartSpooler() override;
  void CollectOemPathDirectories() override;
  void RemoveShortcuts() override;
  void BringPaneForward() override;
  void RemoveIniEntries() override;
  void RemoveLoadRunEntries() override;
  void RemoveFiles() override;
  void RemoveRegistryKeys() override;
  void StopTimer() override;
  void PrepareRestartHelper() override;
  bool RestartWindows(RestartKind kind) override;
  void Finished() override;

  UninstallDatabase* database_ = nullptr;
  HCURSOR previousCursor_ = nullptr;
  HCURSOR waitCursor_ = nullptr;
  HFONT normalFont_ = nullptr;
  HFONT boldFont_ = nullptr;
  MaskingProgram masking_;
  int currentRow_ = 0;
  bool progressShown_ = false;
  ResourceStrings strings_;
  MessageBoxPrompts prompts_{strings_, nullptr};
  HIMAGELIST images_ = nullptr;
  FileDirectories directories_;
  std::vector<std::string> driverFiles_;  // of the drivers that stayed, from the driver step
  std::unique_ptr<RemovalSequence> sequence_;
};

}  // namespace uninstall
