#pragma once
// The removal pane's work, one step per timer tick so the window keeps painting: the
// masking product's program, printers, drivers, monitors, print processors, services,
// then (with the spooler stopped) shortcuts, INI and autorun entries, files and registry
// keys, and the closing message or restart question.
#include <string>

#include "uninstall/database/uninstall_database.h"
#include "uninstall/flow/prompts.h"

namespace uninstall {

// The environments the driver, monitor and print processor steps run for: the system's
// own (none given), then the two older ones.
constexpr const char* kRemovalEnvironments[] = {"", "Windows NT x86", "Windows 4.0"};

enum class RestartKind {
  kRestartHelper,   // Win32s: the helper program that restarts Windows
  kExitWindows,     // Windows 95, 98, ME: ExitWindowsEx with EWX_REBOOT
  kWithPrivilege    // NT family: with the shutdown privilege
};

class RemovalActions {
 public:
  virtual ~RemovalActions() = default;
  // The wait cursor stays up from step 0 to the end.
  virtual void BeginWaitCursor() = 0;
  virtual void RestoreCursor() = 0;
  // Checklist: marking a row makes it the current one and repaints at once.
  virtual void MarkRow(int row) = 0;
  virtual void SetCurrentRow(int row) = 0;

  // The masking product's program: the path of the first OEMPaths folder that holds the
  // file, or empty; starting it with " /d"; whether it still runs; closing its handle.
  virtual std::string FindMaskingProgram(const std::string& fileName) = 0;
  virtual bool StartMaskingProgram(const std::string& path) = 0;
  virtual bool MaskingProgramRunning() = 0;
  virtual void ForgetMaskingProgram() = 0;

  virtual void RemovePrinters() = 0;
  virtual void RemoveDrivers(const std::string& environment) = 0;
  virtual void RemoveMonitors(const std::string& environment) = 0;
  virtual void CallHooks() = 0;
  virtual void RemovePrintProcessors(const std::string& environment) = 0;
  virtual void RemoveServices() = 0;
  // Windows 95: closes the spooler's process window.
  virtual void CloseSpoolerWindow() = 0;
  virtual bool StopSpooler() = 0;
  virtual bool StartSpooler() = 0;
  virtual void CollectOemPathDirectories() = 0;
  virtual void RemoveShortcuts() = 0;
  virtual void BringPaneForward() = 0;
  virtual void RemoveIniEntries() = 0;
  virtual void RemoveLoadRunEntries() = 0;
  virtual void RemoveFiles() = 0;
  virtual void RemoveRegistryKeys() = 0;

  virtual void StopTimer() = 0;
  // Win32s: schedules the restart helper's deletion and its autorun entry.
  virtual void PrepareRestartHelper() = 0;
  virtual bool RestartWindows(RestartKind kind) = 0;
  // Hands control back to the main window (WM_CLOSE, then the removal-done message).
  virtual void Finished() = 0;
};

class RemovalSequence {
 public:
  static constexpr int kLastStep = 17;

  RemovalSequence(UninstallDatabase& database, RemovalActions& actions, Prompts& prompts)
      : database_(database), actions_(actions), prompts_(prompts) {}

  // One timer tick. A tick that arrives while a step runs (a message box pumps messages)
  // or after the end does nothing. A path that cannot be resolved ends the removal: the
  // spooler this sequence stopped is started again before the exception goes on.
  void Tick();

  // The removal ends before its last step (its window is going away): a spooler this
  // sequence stopped is started again, and later ticks do nothing.
  void Abandon();

  int Step() const { return step_; }
  bool Done() const { return done_; }
  bool SpoolerStopped() const { return spoolerStopped_; }

 private:
  void RunStep();
  void WaitForMaskingProgram();
  void Finish();
  void RestartStoppedSpooler();

  UninstallDatabase& database_;
  RemovalActions& actions_;
  Prompts& prompts_;

  int step_ = 0;
  bool busy_ = false;
  bool done_ = false;
  bool maskingStarted_ = false;
  bool spoolerStopped_ = false;
};

}  // namespace uninstall
