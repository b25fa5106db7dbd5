#pragma once
// The loading dialog's work, one step per timer tick: rights, companion programs, a
// spooler restart, the scripts, the all set and the printer list. The dialog shows the
// progress and turns the results into its end; the steps know nothing of windows.
#include <cstddef>

#include "uninstall/database/uninstall_database.h"
#include "uninstall/flow/prompts.h"

namespace uninstall {

struct PrinterListing {
  int count = 0;                    // printers that could be opened
  bool spoolerUnavailable = false;  // the listing failed with RPC_S_SERVER_UNAVAILABLE
};

class LoadingActions {
 public:
  virtual ~LoadingActions() = default;
  virtual bool IsAdministrator() = 0;
  virtual void CloseCompanionWindows() = 0;
  // True when the spooler stopped (start: runs).
  virtual bool StopSpooler() = 0;
  virtual bool StartSpooler() = 0;
  // Finds the scripts (sorted, unique) and returns how many there are.
  virtual std::size_t FindScripts() = 0;
  virtual void ParseScripts() = 0;
  // Lists the printers afresh into the database (never appending to an earlier try).
  virtual PrinterListing ListPrinters() = 0;
  virtual void SetProgressPosition(int position) = 0;
  virtual void SetProgressStepSize(int size) = 0;
  virtual void StepProgress() = 0;
};

enum class LoadingState {
  kRunning,
  kReady,  // the database is ready: the dialog ends with IDOK
  kEnded   // cancelled or failed: the dialog ends with 0 and the program ends
};

class LoadingSequence {
 public:
  static constexpr int kLastStep = 10;

  LoadingSequence(UninstallDatabase& database, bool isNT, bool unmask, LoadingActions& actions, Prompts& prompts)
      : database_(database), isNT_(isNT), unmask_(unmask), actions_(actions), prompts_(prompts) {}

  // One timer tick. A tick that arrives while a step runs (a message box pumps messages)
  // does nothing.
  LoadingState Tick();
  // The user pressed Cancel: asks whether to stop. Yes ends the sequence; No goes on.
  LoadingState Cancel();

  int Step() const { return step_; }
  LoadingState State() const { return state_; }

 private:
  void RunStep();
  // Every way out that is not success: the spooler this sequence stopped runs again.
  void End();

  UninstallDatabase& database_;
  bool isNT_;
  bool unmask_;
  LoadingActions& actions_;
  Prompts& prompts_;

  int step_ = 0;
  LoadingState state_ = LoadingState::kRunning;
  bool busy_ = false;
  bool spoolerStopped_ = false;
  // The two waits and the single retry count once per run of the program: on the retry
  // the waits are already over.
  int stopWaitTicks_ = 0;
  int startWaitTicks_ = 0;
  bool retried_ = false;
};

}  // namespace uninstall
