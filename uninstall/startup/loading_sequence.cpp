/*
 * Works through the loading steps as a state machine driven by timer ticks. Tick refuses re-entry,
 * moves the progress and calls RunStep, which does the work of step_ and chooses the next one.
 * Failures and a confirmed Cancel go through End, which starts the spooler again if this sequence
 * may have stopped it. An empty first listing sends the sequence back to step 1 once.
 */
#include "uninstall/startup/loading_sequence.h"

#include "uninstall/flow/busy_scope.h"
#include "uninstall/platform/unresolved_path_exception.h"

namespace uninstall {
namespace {

// Ticks the spooler gets to stop and then to start (steps 3 and 5).
constexpr int kStopWaitTicks = 8;
// The limit is tested before counting, so 3 means three counting ticks and a fourth that moves on;
// likewise 8 takes nine ticks.
constexpr int kStartWaitTicks = 3;

}  // namespace

LoadingState LoadingSequence::Tick() {
  if (busy_ || state_ != LoadingState::kRunning) return state_;
  BusyScope busy(busy_);
  try {
    actions_.StepProgress();
    RunStep();
  } catch (const CFileSpecException&) {
    // End comes before the rethrow so that the exception cannot leave the spooler stopped.
    End();
    throw;
  }
  if (state_ == LoadingState::kRunning) {
    // Step 10 sets step_ to 11, so readiness is reported in the same tick that finishes the last
    // step.
    if (step_ > kLastStep) {
      state_ = LoadingState::kReady;
    } else {
      actions_.StepProgress();
    }
  }
  return state_;
}

LoadingState LoadingSequence::Cancel() {
  if (state_ != LoadingState::kRunning) return state_;
  if (prompts_.Show(text::kCancelQuestion, PromptKind::kYesNoDefaultNo) == Answer::kYes) End();
  return state_;
}

void LoadingSequence::End() {
  state_ = LoadingState::kEnded;
  if (spoolerStopped_) {
    // Cleared first so that a second End does not start the spooler again.
    spoolerStopped_ = false;
    actions_.StartSpooler();
  }
}

void LoadingSequence::RunStep() {
  switch (step_) {
    case 0:
      if (!actions_.IsAdministrator()) {
        prompts_.Show(text::kNotAdministrator, PromptKind::kError);
        End();
        return;
      }
      step_ = 1;
      return;
    case 1:
      actions_.CloseCompanionWindows();
      step_ = 2;
      return;
    case 2:
      if (isNT_) {
        // Whatever the stop answered, the spooler may be down from here on.
        spoolerStopped_ = true;
        actions_.StopSpooler();
      }
      step_ = 3;
      return;
    case 3:
      if (stopWaitTicks_ >= kStopWaitTicks) {
        step_ = 4;
      } else {
        ++stopWaitTicks_;
      }
      return;
    case 4:
      if (isNT_) {
        // Cleared before the attempt: if the start fails, End must not repeat it.
        spoolerStopped_ = false;
        if (!actions_.StartSpooler()) {
          prompts_.Show(text::kSpoolerUnstable, PromptKind::kError);
          End();
          return;
        }
      }
      step_ = 5;
      return;
    case 5:
      if (startWaitTicks_ >= kStartWaitTicks) {
        step_ = 6;
      } else {
        ++startWaitTicks_;
      }
      return;
    case 6: {
      const std::size_t scripts = actions_.FindScripts();
      if (scripts == 0) prompts_.Show(text::kScriptsMissing, PromptKind::kInformation);
      actions_.SetProgressPosition(20);
      // Shares ten units of progress among the scripts, rounding down: 3 scripts give steps of 3.
      // The zero case is split off to avoid dividing by zero.
      actions_.SetProgressStepSize(scripts == 0 ? 10 : static_cast<int>(10 / scripts));
      step_ = 7;
      return;
    }
    case 7:
      actions_.ParseScripts();
      step_ = 8;
      return;
    case 8: {
      // Rebuilt on the retry too, so the masking profile is applied to a fresh set. Without that
      // profile the set stays whole.
      database_.BuildAllSet(database_.allSet);
      Profile masking;
      if (database_.FindProfileByName(kMaskingProfileName, masking)) {
        // Only the masking product goes, or everything but it.
        if (unmask_) {
          database_.allSet.Assign(masking);
        } else {
          database_.allSet.Subtract(masking);
        }
      }
      step_ = 9;
      return;
    }
    case 9: {
      const PrinterListing listing = actions_.ListPrinters();
      if (listing.spoolerUnavailable) {
        prompts_.Show(text::kSpoolerNotAnswering, PromptKind::kError);
        End();
        return;
      }
      // Only the first empty listing repeats steps 1 to 9; a second one is accepted and loading
      // goes on with no printers.
      if (listing.count == 0 && !retried_) {
        retried_ = true;
        actions_.SetProgressPosition(5);
        step_ = 1;
        return;
      }
      step_ = 10;
      return;
    }
    case 10:
      actions_.CloseCompanionWindows();
      actions_.SetProgressStepSize(1);
      actions_.SetProgressPosition(95);
      step_ = 11;
      return;
    default:
      return;
  }
}

}  // namespace uninstall
