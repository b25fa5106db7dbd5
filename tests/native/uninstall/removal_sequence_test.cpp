// The removal pane's steps, ticked by hand against a recording system.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "uninstall/platform/unresolved_path_exception.h"
#include "uninstall/removal/removal_sequence.h"

namespace uninstall {
namespace {

// Replaces the message boxes: each prompt is noted by its string number and gets the same preset
// answer. The whileShown callback runs inside Show, so a test can act while the sequence is still
// waiting for the answer.
class RecordingPrompts : public Prompts {
 public:
  std::vector<int> shown;
  Answer answer = Answer::kOk;
  std::function<void()> whileShown;

  Answer Show(int stringId, PromptKind) override {
    shown.push_back(stringId);
    if (whileShown) whileShown();
    return answer;
  }
};

// Notes the actions in the order they arrive, so tests can compare whole runs. Cursor start, row
// marking, bringing the pane forward and the polling of the masking program are left out of the
// record, and expected lists need not mention them.
class FakeRemovalSystem : public RemovalActions {
 public:
  std::vector<std::string> calls;
  std::string maskingFolderHolds;  // the file FindMaskingProgram finds
  // Counts how many polls still find the program running.
  int maskingRunsForTicks = 0;
  bool spoolerRunning = true;
  bool spoolerStarts = true;
  bool restartWorks = true;
  // Both callbacks run after their call is recorded, so a step that throws from one still appears
  // in calls.
  std::function<void()> onRemoveFiles;
  std::function<void()> onRemovePrinters;

  void BeginWaitCursor() override {}
  void RestoreCursor() override { calls.push_back("cursor"); }
  void MarkRow(int) override {}
  void SetCurrentRow(int) override {}
  std::string FindMaskingProgram(const std::string& fileName) override {
    calls.push_back("find " + fileName);
    return fileName == maskingFolderHolds ? "C:\\Maker\\App\\" + fileName : std::string();
  }
  bool StartMaskingProgram(const std::string& path) override {
    calls.push_back("run " + path);
    return true;
  }
  // The decrement comes after the comparison: a value of 4 gives true four times, then false, and
  // the counter going below zero keeps it false.
  bool MaskingProgramRunning() override { return maskingRunsForTicks-- > 0; }
  void ForgetMaskingProgram() override { calls.push_back("forget"); }
  void RemovePrinters() override {
    calls.push_back("printers");
    if (onRemovePrinters) onRemovePrinters();
  }
  void RemoveDrivers(const std::string& environment) override { calls.push_back("drivers " + environment); }
  void RemoveMonitors(const std::string& environment) override { calls.push_back("monitors " + environment); }
  void CallHooks() override { calls.push_back("hooks"); }
  void RemovePrintProcessors(const std::string& environment) override {
    calls.push_back("processors " + environment);
  }
  void RemoveServices() override { calls.push_back("services"); }
  void CloseSpoolerWindow() override { calls.push_back("close spooler window"); }
  bool StopSpooler() override {
    calls.push_back("stop");
    spoolerRunning = false;
    return true;
  }
  // Returns the state, not the success of this attempt. With spoolerStarts false it fails only if
  // the spooler was stopped before.
  bool StartSpooler() override {
    calls.push_back("start");
    if (spoolerStarts) spoolerRunning = true;
    return spoolerRunning;
  }
  void CollectOemPathDirectories() override { calls.push_back("oempaths"); }
  void RemoveShortcuts() override { calls.push_back("shortcuts"); }
  void BringPaneForward() override {}
  void RemoveIniEntries() override { calls.push_back("ini"); }
  void RemoveLoadRunEntries() override { calls.push_back("loadrun"); }
  void RemoveFiles() override {
    calls.push_back("files");
    if (onRemoveFiles) onRemoveFiles();
  }
  void RemoveRegistryKeys() override { calls.push_back("registry"); }
  void StopTimer() override { calls.push_back("timer off"); }
  void PrepareRestartHelper() override { calls.push_back("restart helper"); }
  // The attempt is recorded even when it fails; the kind appears as its enum number, which is why
  // the tables say "restart 1".
  bool RestartWindows(RestartKind kind) override {
    calls.push_back("restart " + std::to_string(static_cast<int>(kind)));
    return restartWorks;
  }
  void Finished() override { calls.push_back("finished"); }
};

// The platform follows the Windows version record: 0 is Win32s, 1 is Windows 9x and 2 is NT.
OsInfo Os(std::uint32_t platform, std::uint32_t major, std::uint32_t minor) {
  return OsInfo(OsVersionRecord{platform, major, minor});
}

// The sequence works on the other three members, so it must stay declared after them: members are
// built in declaration order. Tests change the database and the fakes after construction, and the
// sequence sees those changes.
struct Removal {
  explicit Removal(const OsInfo& os = Os(2, 10, 0)) : database(os) {}
  UninstallDatabase database;
  FakeRemovalSystem system;
  RecordingPrompts prompts;
  RemovalSequence sequence{database, system, prompts};

  // A tick is what the pane's timer would deliver. The limit keeps a step that never advances from
  // hanging the test.
  int RunToEnd(int limit = 200) {
    int ticks = 0;
    while (!sequence.Done() && ticks < limit) {
      sequence.Tick();
      ++ticks;
    }
    return ticks;
  }
  // Gives the first position of a call, or calls.size() when it was not made.
  std::size_t IndexOf(const std::string& call) const {
    return static_cast<std::size_t>(std::find(system.calls.begin(), system.calls.end(), call) - system.calls.begin());
  }
};

TEST(RemovalSequence, StepsRunInOrderWithTheSpoolerDownOnlyAroundTheFileWork) {
  Removal r;
  // Steps 0 to 17 take one tick each, as no masking program has to be waited for.
  EXPECT_EQ(r.RunToEnd(), 18);
  EXPECT_EQ(r.system.calls,
            (std::vector<std::string>{"printers", "drivers ", "drivers Windows NT x86", "drivers Windows 4.0",
                                      "monitors ", "monitors Windows NT x86", "monitors Windows 4.0", "hooks",
                                      "processors ", "processors Windows NT x86", "processors Windows 4.0",
                                      "services", "stop", "oempaths", "shortcuts", "ini", "loadrun", "files",
                                      "registry", "start", "timer off", "cursor", "finished"}));
  EXPECT_TRUE(r.system.spoolerRunning);
  EXPECT_EQ(r.prompts.shown, std::vector<int>{199});
}

// A failed restart of the spooler is no reason to stop: 152 reports it, then the run goes on to
// its usual closing prompt, 199.
TEST(RemovalSequence, ASpoolerThatDoesNotComeBackAfterTheFileWorkIsReported) {
  Removal r;
  r.system.spoolerStarts = false;
  r.RunToEnd();
  EXPECT_EQ(r.prompts.shown, (std::vector<int>{152, 199}));
  EXPECT_LT(r.IndexOf("start"), r.IndexOf("finished"));
}

// A path that cannot be resolved ends the program; the spooler stopped at step 8 must
// run again before it does.
TEST(RemovalSequence, AFatalErrorWhileTheSpoolerIsDownStartsItBeforeTheEnd) {
  Removal r;
  // The throw comes from the file step, after "stop" and before the regular "start", so the start
  // seen below can only come from the error path.
  r.system.onRemoveFiles = [] { throw CFileSpecException(1); };
  int ticks = 0;
  bool thrown = false;
  while (!thrown && ticks++ < 50) {
    try {
      r.sequence.Tick();
    } catch (const CFileSpecException&) {
      thrown = true;
    }
  }
  ASSERT_TRUE(thrown);
  EXPECT_TRUE(r.sequence.Done());
  EXPECT_TRUE(r.system.spoolerRunning);
  // Nothing follows the start, neither "finished" nor a cursor call, and the extra tick below must
  // not resume the steps.
  EXPECT_EQ(r.system.calls.back(), "start");
  r.sequence.Tick();
  EXPECT_EQ(r.system.calls.back(), "start");
}

TEST(RemovalSequence, AFatalErrorBeforeTheStopLeavesTheSpoolerAlone) {
  Removal r;
  r.system.onRemovePrinters = [] { throw CFileSpecException(1); };
  // These ticks run steps 0 to 2; the printers go in step 3, well before the stop in step 8.
  for (int i = 0; i < 3; ++i) r.sequence.Tick();
  EXPECT_THROW(r.sequence.Tick(), CFileSpecException);
  EXPECT_EQ(std::count(r.system.calls.begin(), r.system.calls.end(), "start"), 0);
}

// The window that runs the removal can go before the last step (the program ends): the
// spooler stopped at step 8 must not stay down. It used to, whenever the main window
// ended while the file steps ran.
TEST(RemovalSequence, AbandonedWhileTheSpoolerIsDownItStartsItOnce) {
  // Steps count from 0, so 8 ticks end just before the stop and 9 just after it. After 17 ticks
  // step 16 has already started the spooler, and Abandon must not start it again.
  const struct {
    int ticks;  // steps run before the window goes
    int starts;
  } cases[] = {{0, 0}, {8, 0}, {9, 1}, {12, 1}, {16, 1}, {17, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ticks);
    Removal r;
    for (int i = 0; i < c.ticks; ++i) r.sequence.Tick();
    r.sequence.Abandon();
    // A second Abandon and a late tick must both do nothing, or the count of starts would exceed
    // one.
    r.sequence.Abandon();
    r.sequence.Tick();
    EXPECT_TRUE(r.sequence.Done());
    EXPECT_TRUE(r.system.spoolerRunning);
    EXPECT_EQ(std::count(r.system.calls.begin(), r.system.calls.end(), "start"), c.starts);
    // The files go in step 14, the fifteenth tick.
    EXPECT_EQ(std::count(r.system.calls.begin(), r.system.calls.end(), "files"), c.ticks > 14 ? 1 : 0);
  }
}

TEST(RemovalSequence, Step1WaitsForTheMaskingProgramBeforeRemovingPrinters) {
  Removal r;
  r.database.profiles.clear();
  r.system.maskingFolderHolds = "TEMBROLX.EXE";
  r.system.maskingRunsForTicks = 4;
  r.sequence.Tick();  // step 0 builds the removal set
  // Set after step 0, so step 1 reads this value whatever step 0 left there.
  r.database.noMaskingProgram = 0;
  int ticksInStep1 = 0;
  while (r.sequence.Step() == 1 && ticksInStep1 < 50) {
    r.sequence.Tick();
    ++ticksInStep1;
    // An index equal to the size means that no printer removal has been recorded yet.
    EXPECT_EQ(r.IndexOf("printers"), r.system.calls.size());
  }
  // The start, four ticks running, the tick that sees it ended.
  EXPECT_EQ(ticksInStep1, 6);
  EXPECT_EQ(r.system.calls, (std::vector<std::string>{"find TEMBRO32.EXE", "find TEMBROLX.EXE",
                                                      "run C:\\Maker\\App\\TEMBROLX.EXE", "forget"}));
}

// With 1 no program is wanted; with 0 one is looked for, but the fake folder holds none. Either
// way one tick leads to step 2, and nothing was started that would have to be forgotten.
TEST(RemovalSequence, Step1PassesAtOnceWithoutAProgramToRun) {
  for (const int noMasking : {1, 0}) {
    SCOPED_TRACE(noMasking);
    Removal r;
    r.sequence.Tick();
    r.database.noMaskingProgram = noMasking;
    r.sequence.Tick();
    EXPECT_EQ(r.sequence.Step(), 2);
    EXPECT_EQ(std::count(r.system.calls.begin(), r.system.calls.end(), "forget"), 0);
  }
}

// A message box lets timer messages through, so ticks can arrive while Tick itself waits in Show.
// They must neither advance the step nor repeat its work.
TEST(RemovalSequence, NoTickRunsWhileAPromptIsOpen) {
  Removal r;
  r.system.spoolerStarts = false;  // step 16 shows 152
  int stepDuringPrompt = -1;
  // Any value but 0 will do: if no prompt appeared, the check below would fail instead of passing
  // unnoticed.
  std::size_t callsDuringPrompt = 99;
  r.prompts.whileShown = [&] {
    // Only the first prompt, 152, is measured; the closing one comes later and would overwrite the
    // step.
    if (stepDuringPrompt != -1) return;
    const std::size_t before = r.system.calls.size();
    for (int i = 0; i < 5; ++i) r.sequence.Tick();
    stepDuringPrompt = r.sequence.Step();
    callsDuringPrompt = r.system.calls.size() - before;
  };
  r.RunToEnd();
  EXPECT_EQ(stepDuringPrompt, 16);
  EXPECT_EQ(callsDuringPrompt, 0u);
  EXPECT_EQ(std::count(r.system.calls.begin(), r.system.calls.end(), "registry"), 1);
}

// One pending uninstall leaves the plain closing prompt 199, even on Windows 98, and two leave no
// prompt. Otherwise Windows 9x asks with 200, and 201 follows if the restart fails.
TEST(RemovalSequence, FinishPromptsFollowTheSystemAndThePendingUninstalls) {
  struct Case {
    const char* label;
    OsInfo os;
    int rebootNeeded;
    int scanner;
    int fax;
    Answer answer;
    bool restartWorks;
    std::vector<int> prompts;
    std::vector<std::string> restartCalls;
  } const cases[] = {
      // NT: never asked here, even with files waiting for the restart
      {"NT", Os(2, 10, 0), 0, 0, 0, Answer::kOk, true, {199}, {}},
      {"NT, restart needed", Os(2, 10, 0), 1, 0, 0, Answer::kOk, true, {199}, {}},
      {"NT, scanner pending", Os(2, 10, 0), 0, 1, 0, Answer::kOk, true, {199}, {}},
      {"NT, both pending", Os(2, 10, 0), 0, 1, 1, Answer::kOk, true, {}, {}},
      // Windows 9x: step 8 always needs the restart
      {"98, Yes", Os(1, 4, 10), 0, 0, 0, Answer::kYes, true, {200}, {"restart 1"}},
      {"98, No", Os(1, 4, 10), 0, 0, 0, Answer::kNo, true, {200}, {}},
      {"95, Yes fails", Os(1, 4, 0), 0, 0, 0, Answer::kYes, false, {200, 201}, {"close spooler window", "restart 1"}},
      {"98, fax pending", Os(1, 4, 10), 0, 0, 1, Answer::kYes, true, {199}, {}},
      {"98, both pending", Os(1, 4, 10), 0, 1, 1, Answer::kYes, true, {}, {}},
      // Win32s: the restart helper
      {"Win32s, restart needed, Yes", Os(0, 3, 10), 1, 0, 0, Answer::kYes, true, {199}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Removal r(c.os);
    r.database.rebootNeeded = c.rebootNeeded;
    r.database.uninstallScanner = c.scanner;
    r.database.uninstallFax = c.fax;
    r.prompts.answer = c.answer;
    r.system.restartWorks = c.restartWorks;
    r.RunToEnd();
    EXPECT_EQ(r.prompts.shown, c.prompts);
    std::vector<std::string> restartCalls;
    for (const std::string& call : r.system.calls) {
      // rfind with position 0 tests for a prefix. It also catches "restart helper", so an empty
      // expected list rules that call out as well.
      if (call.rfind("restart", 0) == 0 || call == "close spooler window") restartCalls.push_back(call);
    }
    EXPECT_EQ(restartCalls, c.restartCalls);
    // The pane is told of the end in every row, also after a restart was requested or refused.
    EXPECT_EQ(r.system.calls.back(), "finished");
  }
}

}  // namespace
}  // namespace uninstall
