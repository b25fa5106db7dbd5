// The loading dialog's steps, ticked by hand against a recording system.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "uninstall/platform/unresolved_path_exception.h"
#include "uninstall/startup/loading_sequence.h"

namespace uninstall {
namespace {

class RecordingPrompts : public Prompts {
 public:
  std::vector<int> shown;
  Answer answer = Answer::kOk;
  std::function<void()> whileShown;  // runs as the message loop would, inside the box

  Answer Show(int stringId, PromptKind) override {
    // Recorded before the callback runs, so the callback already finds this prompt in the list.
    shown.push_back(stringId);
    if (whileShown) whileShown();
    return answer;
  }
};

// A spooler that is either running or stopped, and the calls in order.
class FakeLoadingSystem : public LoadingActions {
 public:
  // Holds neither the administrator check nor the progress calls, so the tests that compare the
  // whole list do not depend on them.
  std::vector<std::string> calls;
  bool administrator = true;
  bool spoolerRunning = true;
  bool spoolerStarts = true;
  std::size_t scripts = 1;
  // The listings in turn; the last repeats.
  std::vector<PrinterListing> listings = {{2, false}};
  std::size_t listed = 0;
  std::function<void()> onFindScripts;

  bool IsAdministrator() override { return administrator; }
  void CloseCompanionWindows() override { calls.push_back("companions"); }
  bool StopSpooler() override {
    calls.push_back("stop");
    spoolerRunning = false;
    return true;
  }
  bool StartSpooler() override {
    calls.push_back("start");
    // With spoolerStarts false the state stays as it was, so a start after a stop fails, while a
    // start of a running spooler still reports success.
    if (spoolerStarts) spoolerRunning = true;
    return spoolerRunning;
  }
  std::size_t FindScripts() override {
    // Logged before the callback, so a call that throws is still counted.
    calls.push_back("scripts");
    if (onFindScripts) onFindScripts();
    return scripts;
  }
  void ParseScripts() override { calls.push_back("parse"); }
  PrinterListing ListPrinters() override {
    calls.push_back("list");
    // With one listing, the first call reads index 0 and the second min(1, 0) = 0 again. The list
    // must not be empty, or size() - 1 would wrap round.
    const PrinterListing result = listings[std::min(listed, listings.size() - 1)];
    ++listed;
    return result;
  }
  void SetProgressPosition(int) override {}
  void SetProgressStepSize(int) override {}
  void StepProgress() override {}
};

OsInfo NtOs() { return OsInfo(OsVersionRecord{2, 10, 0}); }

// The sequence is declared last because it is built from the three members above it, which must
// exist by then. Tests change the fakes after construction and the sequence sees the change.
struct Loading {
  UninstallDatabase database{NtOs()};
  FakeLoadingSystem system;
  RecordingPrompts prompts;
  LoadingSequence sequence{database, true, false, system, prompts};

  // Ticks until the sequence ends or the limit is reached; the number of ticks.
  int RunToEnd(int limit = 200) {
    int ticks = 0;
    // The limit keeps a sequence that hangs from blocking the test run; the state checks that
    // follow then fail.
    while (sequence.State() == LoadingState::kRunning && ticks < limit) {
      sequence.Tick();
      ++ticks;
    }
    return ticks;
  }
  // Returns when the step is reached but its work has not run yet; the next Tick does it. If the
  // sequence ends earlier, the loop runs on to the limit.
  int TickUntilStep(int step, int limit = 200) {
    int ticks = 0;
    while (sequence.Step() != step && ticks < limit) {
      sequence.Tick();
      ++ticks;
    }
    return ticks;
  }
};

TEST(LoadingSequence, MainPathStopsWaitsStartsAndListsOnce) {
  Loading l;
  // 1 + 1 + 1 + 9 + 1 + 4 + 1 + 1 + 1 + 1 + 1 ticks.
  EXPECT_EQ(l.RunToEnd(), 22);
  EXPECT_EQ(l.sequence.State(), LoadingState::kReady);
  // Compares the whole list, so a call that is missing, repeated or out of order fails the test.
  EXPECT_EQ(l.system.calls,
            (std::vector<std::string>{"companions", "stop", "start", "scripts", "parse", "list", "companions"}));
  EXPECT_TRUE(l.prompts.shown.empty());
  EXPECT_TRUE(l.system.spoolerRunning);
}

TEST(LoadingSequence, NotAdministratorShows151AndEndsWithoutTouchingTheSpooler) {
  Loading l;
  l.system.administrator = false;
  l.RunToEnd();
  EXPECT_EQ(l.sequence.State(), LoadingState::kEnded);
  EXPECT_EQ(l.prompts.shown, std::vector<int>{151});
  // Not even the companion windows are closed before the administrator check.
  EXPECT_TRUE(l.system.calls.empty());
}

// The old dialog ended on Cancel with the spooler it had just stopped still down.
TEST(LoadingSequence, CancelConfirmedWhileWaitingForTheStopLeavesTheSpoolerRunning) {
  struct Case {
    const char* label;
    int cancelAtStep;
    Answer answer;
    LoadingState state;
    // Counts the starts of the whole run. At step 3 the spooler is down, so Yes has to start it:
    // 1. At step 2 nothing was stopped: 0. At step 5 the normal start is already done and must not
    // be repeated: 1.
    int starts;
  } const cases[] = {
      {"Yes during the stop wait", 3, Answer::kYes, LoadingState::kEnded, 1},
      {"Yes before the stop", 2, Answer::kYes, LoadingState::kEnded, 0},
      {"Yes after the start", 5, Answer::kYes, LoadingState::kEnded, 1},
      {"No goes on", 3, Answer::kNo, LoadingState::kReady, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Loading l;
    l.TickUntilStep(c.cancelAtStep);
    // Set after the ticks, so the answer applies to the prompt that Cancel opens.
    l.prompts.answer = c.answer;
    l.sequence.Cancel();
    EXPECT_EQ(l.prompts.shown, std::vector<int>{202});
    // Does nothing once Yes has ended the sequence; after No it plays the remaining steps.
    l.RunToEnd();
    EXPECT_EQ(l.sequence.State(), c.state);
    EXPECT_TRUE(l.system.spoolerRunning);
    EXPECT_EQ(std::count(l.system.calls.begin(), l.system.calls.end(), "start"), c.starts);
  }
}

TEST(LoadingSequence, ASpoolerThatDoesNotStartShows152) {
  Loading l;
  l.system.spoolerStarts = false;
  l.RunToEnd();
  EXPECT_EQ(l.sequence.State(), LoadingState::kEnded);
  EXPECT_EQ(l.prompts.shown, std::vector<int>{152});
  // The list ends at "start": no scripts are looked for and the start is not tried again.
  EXPECT_EQ(l.system.calls, (std::vector<std::string>{"companions", "stop", "start"}));
}

TEST(LoadingSequence, NoPrinterListedRetriesOnceWithTheWaitsAlreadyOver) {
  Loading l;
  // The single listing repeats, so the retry finds no printer either. The sequence then goes on to
  // ready instead of trying a third time.
  l.system.listings = {{0, false}};
  // First round 22 ticks less the last two; the retry: steps 1 2 3 4 5 6 7 8 9, then 10.
  EXPECT_EQ(l.RunToEnd(), 20 + 10 + 1);
  EXPECT_EQ(l.sequence.State(), LoadingState::kReady);
  EXPECT_EQ(l.system.listed, 2u);
  EXPECT_EQ(l.system.calls,
            (std::vector<std::string>{"companions", "stop", "start", "scripts", "parse", "list", "companions", "stop",
                                      "start", "scripts", "parse", "list", "companions"}));
  EXPECT_TRUE(l.system.spoolerRunning);
}

TEST(LoadingSequence, SpoolerNotAnsweringShows206AndEnds) {
  Loading l;
  // The count is 0 as in the retry test, but the flag marks a spooler that does not answer, which
  // ends the sequence without a second listing.
  l.system.listings = {{0, true}};
  l.RunToEnd();
  EXPECT_EQ(l.sequence.State(), LoadingState::kEnded);
  EXPECT_EQ(l.prompts.shown, std::vector<int>{206});
  EXPECT_EQ(l.system.listed, 1u);
}

TEST(LoadingSequence, NoScriptsWarnsAndGoesOn) {
  Loading l;
  l.system.scripts = 0;
  l.RunToEnd();
  EXPECT_EQ(l.sequence.State(), LoadingState::kReady);
  EXPECT_EQ(l.prompts.shown, std::vector<int>{158});
}

// A message box pumps messages: the timer's next tick must not run a step inside it.
TEST(LoadingSequence, NoTickRunsWhileAPromptIsOpen) {
  Loading l;
  l.system.scripts = 0;
  // Starts at a value that is no step, so the test also fails if the prompt does not open.
  int stepDuringPrompt = -1;
  std::size_t callsDuringPrompt = 0;
  l.prompts.whileShown = [&] {
    // Taken inside the prompt, so the "scripts" call that led to it is not counted.
    const std::size_t before = l.system.calls.size();
    for (int i = 0; i < 5; ++i) l.sequence.Tick();
    stepDuringPrompt = l.sequence.Step();
    callsDuringPrompt = l.system.calls.size() - before;
  };
  l.RunToEnd();
  EXPECT_EQ(stepDuringPrompt, 6);
  EXPECT_EQ(callsDuringPrompt, 0u);
  EXPECT_EQ(l.sequence.State(), LoadingState::kReady);
}

// The dialog procedure ends the program on this exception; the sequence must be over.
TEST(LoadingSequence, AnUnresolvedPathEndsTheSequenceAndPassesOn) {
  Loading l;
  l.system.onFindScripts = [] { throw CFileSpecException(1); };
  // Stops just before the scripts are looked for, so the throw comes from the single Tick checked
  // below.
  l.TickUntilStep(6);
  EXPECT_THROW(l.sequence.Tick(), CFileSpecException);
  EXPECT_EQ(l.sequence.State(), LoadingState::kEnded);
  // A timer tick may still arrive after the exception. It must do nothing, which the count of one
  // "scripts" call confirms.
  l.sequence.Tick();
  EXPECT_EQ(std::count(l.system.calls.begin(), l.system.calls.end(), "scripts"), 1);
}

TEST(LoadingSequence, MaskingProfileIsSubtractedOrAloneKeptWithUnmask) {
  for (const bool unmask : {false, true}) {
    SCOPED_TRACE(unmask ? "UNTEMBX" : "plain");
    // Built by hand rather than with Loading, which fixes the unmask argument to false.
    UninstallDatabase database{NtOs()};
    Profile printer;
    printer.name = "NORVEL TASCOMI 7310";
    printer.List(ListKind::Files) = {"A.DLL", "TEMBRO32.EXE"};
    Profile masking;
    masking.name = kMaskingProfileName;
    masking.List(ListKind::Files) = {"TEMBRO32.EXE"};
    database.profiles = {printer, masking};
    FakeLoadingSystem system;
    RecordingPrompts prompts;
    LoadingSequence sequence(database, true, unmask, system, prompts);
    while (sequence.State() == LoadingState::kRunning) sequence.Tick();
    // Both profiles list TEMBRO32.EXE. Without unmask it is taken out of the printer's files,
    // leaving A.DLL; with unmask the masking profile's own list is what remains.
    EXPECT_EQ(database.allSet.List(ListKind::Files),
              unmask ? EntryList{"TEMBRO32.EXE"} : EntryList{"A.DLL"});
  }
}

}  // namespace
}  // namespace uninstall
