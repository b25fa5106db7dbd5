/*
 * Runs an uninstall as a state machine: a tick does the work of the current step_ and then moves
 * on, with the work on the system done through RemovalActions and the questions asked through
 * Prompts. Step 1 can last many ticks, because it waits for another program to end. On Windows NT
 * the spooler is stopped in step 8 and started again in step 16, after the steps for files and
 * registry keys. spoolerStopped_ records that debt in between, so that an early end through
 * Abandon can settle it.
 */
#include "uninstall/removal/removal_sequence.h"

#include "uninstall/flow/busy_scope.h"
#include "uninstall/platform/unresolved_path_exception.h"

namespace uninstall {
namespace {

// Version codes of OsInfo that decide the restart.
constexpr int kCodeWin32s = 1;
constexpr int kCodeWin95 = 2;
constexpr int kCodeWin98 = 3;
constexpr int kCodeWinMe = 7;

}  // namespace

void RemovalSequence::Tick() {
  if (busy_ || done_) return;
  BusyScope busy(busy_);
  try {
    RunStep();
  } catch (const CFileSpecException&) {
    // The program ends here; it must not leave the system without its spooler.
    Abandon();
    throw;
  }
}

void RemovalSequence::Abandon() {
  if (done_) return;
  done_ = true;
  actions_.StopTimer();
  RestartStoppedSpooler();
}

void RemovalSequence::RestartStoppedSpooler() {
  if (!spoolerStopped_) return;
  // Cleared before the call, so that a second pass through here cannot start the spooler twice.
  spoolerStopped_ = false;
  actions_.StartSpooler();
}

void RemovalSequence::WaitForMaskingProgram() {
  actions_.MarkRow(1);
  if (database_.noMaskingProgram) {
    step_ = 2;
    return;
  }
  if (!maskingStarted_) {
    std::string path = actions_.FindMaskingProgram(kMaskingProgram);
    if (path.empty()) path = actions_.FindMaskingProgram(kMaskingProgramWin32s);
    if (!path.empty() && actions_.StartMaskingProgram(path)) {
      // The step stays at 1: the following ticks come back here and ask whether the program still
      // runs.
      maskingStarted_ = true;
      return;
    }
    step_ = 2;
    return;
  }
  if (actions_.MaskingProgramRunning()) return;
  actions_.ForgetMaskingProgram();
  maskingStarted_ = false;
  step_ = 2;
}

void RemovalSequence::RunStep() {
  const OsInfo& os = database_.osInfo;
  switch (step_) {
    case 0:
      actions_.MarkRow(0);
      actions_.BeginWaitCursor();
      database_.BuildRemovalSet();
      actions_.MarkRow(1);
      break;
    case 1:
      WaitForMaskingProgram();
      // WaitForMaskingProgram sets step_ itself; a break would add one more and skip step 2.
      return;
    case 2:
      actions_.MarkRow(2);
      break;
    case 3:
      actions_.SetCurrentRow(2);
      actions_.RemovePrinters();
      actions_.MarkRow(3);
      break;
    case 4:
      for (const char* environment : kRemovalEnvironments) actions_.RemoveDrivers(environment);
      actions_.MarkRow(4);
      break;
    case 5:
      for (const char* environment : kRemovalEnvironments) actions_.RemoveMonitors(environment);
      actions_.CallHooks();
      actions_.MarkRow(5);
      break;
    case 6:
      for (const char* environment : kRemovalEnvironments) actions_.RemovePrintProcessors(environment);
      actions_.MarkRow(6);
      break;
    case 7:
      actions_.RemoveServices();
      break;
    case 8:
      if (os.IsWin9x()) {
        if (os.VersionCode() == kCodeWin95) actions_.CloseSpoolerWindow();
        database_.rebootNeeded = 1;
      } else if (os.IsNT()) {
        // Set before the call and whatever its result, so that step 16 or Abandon starts the
        // spooler even after a stop that reported failure.
        spoolerStopped_ = true;
        actions_.StopSpooler();
      }
      actions_.MarkRow(7);
      break;
    case 9:
      actions_.CollectOemPathDirectories();
      break;
    case 10:
      actions_.RemoveShortcuts();
      actions_.BringPaneForward();
      break;
    case 11:
      break;
    case 12:
      actions_.RemoveIniEntries();
      break;
    case 13:
      actions_.RemoveLoadRunEntries();
      actions_.MarkRow(8);
      break;
    case 14:
      actions_.RemoveFiles();
      break;
    case 15:
      actions_.RemoveRegistryKeys();
      actions_.MarkRow(9);
      break;
    case 16:
      if (spoolerStopped_) {
        spoolerStopped_ = false;
        // A spooler that does not come back leaves the user without printing: say so.
        if (!actions_.StartSpooler()) prompts_.Show(text::kSpoolerUnstable, PromptKind::kError);
      }
      break;
    case 17:
      Finish();
      return;
    default:
      return;
  }
  ++step_;
}

void RemovalSequence::Finish() {
  // Set before the prompts: a message box pumps timer messages, and such a tick must find the
  // sequence over.
  done_ = true;
  actions_.StopTimer();
  actions_.RestoreCursor();
  // One of the two is enough to replace the restart question by the plain message; with both set,
  // no message is shown.
  const bool scannerOrFax = database_.uninstallScanner || database_.uninstallFax;
  if (database_.isWin9x && database_.rebootNeeded && !scannerOrFax) {
    const int code = database_.osInfo.VersionCode();
    // Stays for codes outside the four constants; code 3, for instance, gives kExitWindows.
    RestartKind kind = RestartKind::kWithPrivilege;
    if (code == kCodeWin32s) {
      kind = RestartKind::kRestartHelper;
      actions_.PrepareRestartHelper();
    } else if (code == kCodeWin95 || code == kCodeWin98 || code == kCodeWinMe) {
      kind = RestartKind::kExitWindows;
    }
    if (prompts_.Show(text::kRestartQuestion, PromptKind::kYesNo) == Answer::kYes && !actions_.RestartWindows(kind)) {
      prompts_.Show(text::kRestartManually, PromptKind::kPlain);
    }
  } else if (!(database_.uninstallScanner && database_.uninstallFax)) {
    prompts_.Show(text::kRemovalComplete, PromptKind::kPlain);
  }
  actions_.Finished();
}

}  // namespace uninstall
