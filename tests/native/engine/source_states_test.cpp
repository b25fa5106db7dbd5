// The source's way through open, enable, transfer ready, disable and close, with the
// callbacks recorded: what each triplet runs, what a failure undoes, and what a triplet
// out of order answers.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "scanner/tanzelot/engine/scanner/base_scanner.h"
#include "scanner/tanzelot/engine/session/scan_session.h"
#include "scanner/tanzelot/engine/status/status_codes.h"
#include "scanner/tanzelot/engine/twain/capability_handlers.h"
#include "scanner/tanzelot/engine/twain/device_capabilities.h"
#include "scanner/tanzelot/engine/twain/devuvez.h"
#include "scanner/tanzelot/engine/twain/dispatcher_lock.h"
#include "scanner/tanzelot/engine/twain/keep_alive.h"
#include "scanner/tanzelot/engine/twain/scanner_access_lock.h"
#include "scanner/tanzelot/engine/twain/engine_steps.h"
#include "testbed/native/fake_host_memory.h"

namespace {

using namespace twain;
using tanzelot::CallbackRecord;
using tanzelot::DeVuvez;
namespace event = tanzelot::event;
namespace scan = tanzelot::scan;

// A scanner that answers queries from a table and records them.
class QueryScanner : public tanzelot::WqScanner_BaseScanner {
 public:
  // A code is noted before the failure table is looked at, so a query that is told to fail still
  // counts as asked. The keep-alive thread and the host's side both ask, hence the lock around the
  // whole body.
  int Query(int code, int, void* buffer, int size) override {
    std::lock_guard<std::mutex> hold(mutex);
    asked.push_back(code);
    // A failing query returns before the copy below, so the caller's buffer keeps whatever it
    // held.
    if (failing.count(code)) return failing[code];
    // A null or too small buffer gets nothing, yet the query still answers 0. A code without an
    // entry in the table is answered with the value 0.
    if (buffer != nullptr && size >= 4) {
      const int32_t answer = answers.count(code) ? answers[code] : 0;
      std::memcpy(buffer, &answer, 4);
    }
    return 0;
  }
  int GetDefaultParameters(tanzelot::ScanParameters* params, int) override {
    // A width no other code here uses, so the open test can tell that the engine took its
    // parameters from the scanner.
    params->outWidth = 1234;
    return 0;
  }
  // Hands out a copy made under the lock, so the caller can walk it while another thread goes on
  // adding codes.
  std::vector<int> Asked() {
    std::lock_guard<std::mutex> hold(mutex);
    return asked;
  }
  // Each comparison adds 0 or 1: after the queries 21, 25, 21 the count of 21 is 2.
  int CountOf(int code) {
    std::lock_guard<std::mutex> hold(mutex);
    int n = 0;
    for (int c : asked) n += c == code;
    return n;
  }

  std::mutex mutex;
  std::vector<int> asked;
  std::map<int, int32_t> answers{{21, 1}, {23, 1}, {25, 0}};
  // Query code to the non-zero status it returns. Empty, as at the start of a test, lets the whole
  // set of queries succeed.
  std::map<int, int> failing;
};

// The manager's entry point gets no user pointer, so its record has to be global. The fixture's
// constructor empties it, or messages of one test would show up in the next.
std::vector<uint16_t> g_dsmMessages;
uint16_t g_dsmResult = TWRC_SUCCESS;
TW_UINT16 TWAIN_CALL RecordingDsm(TW_IDENTITY*, TW_IDENTITY*, TW_UINT32, TW_UINT16, TW_UINT16 msg, TW_MEMREF) {
  g_dsmMessages.push_back(msg);
  return g_dsmResult;
}
DSMENTRYPROC LoadedDsm() { return RecordingDsm; }
DSMENTRYPROC NoDsm() { return nullptr; }

// Plays the host and both callback sides round one engine. Tests put a status in results to make a
// step fail, send triplets through Send, and then compare calls, which holds event and scan codes
// together in the order they ran.
class SourceStates : public ::testing::Test {
 protected:
  explicit SourceStates(tanzelot::SourceManagerLocator locator = LoadedDsm) : engine(locator) {
    engine.hostMemory = &memory;
    // Both callbacks cast this pointer back to the fixture, so it must be set before the first
    // triplet.
    engine.userData = this;
    engine.eventCallback = &SourceStates::OnEvent;
    engine.scanCallback = &SourceStates::OnScan;
    tanzelot::BuildDeviceCapabilities(engine, "Software\\Test");
    // The session is prepared here but not given to the engine; that happens in OnScan when the
    // scanner is opened.
    session.scanner = &scanner;
    g_dsmMessages.clear();
    g_dsmResult = TWRC_SUCCESS;
  }
  // The close has to run in the destructor's body. Members go in reverse order, so calls, session
  // and scanner would be gone before the engine, while its callbacks and its keep-alive thread
  // still use them.
  ~SourceStates() override { engine.CloseSource(); }

  static int OnEvent(void* user, int code, CallbackRecord* record) {
    auto* self = static_cast<SourceStates*>(user);
    self->calls.push_back(code);
    // The input's meaning depends on the code: a status for the error event, a pointer to the
    // session pointer for the open event. Reading it under another code would misread the record.
    if (code == event::kError) self->reported.push_back(*static_cast<const int*>(record->input));
    if (code == event::kOpen) self->openInput = *static_cast<tanzelot::ScanSession* const*>(record->input);
    // A code without an entry answers 0, which is success, so a test names just the step that is
    // to fail.
    return self->results.count(code) ? self->results[code] : 0;
  }
  static int OnScan(void* user, int code, CallbackRecord*) {
    auto* self = static_cast<SourceStates*>(user);
    self->calls.push_back(code);
    if (code == scan::kOpenScanner) {
      // Sends a triplet from inside the open, on the same thread, as a message pump in there
      // could. Its condition is read at once, because the open that goes on afterwards shares the
      // same engine field.
      if (self->reenterDuringOpen) {
        TW_STATUS st{};
        self->nestedRc = self->engine.HandleTriplet(nullptr, DG_CONTROL, DAT_STATUS, MSG_GET, &st);
        self->nestedCc = self->engine.lastConditionCode;
      }
      // The session is handed over only if this step is set to succeed; a failed open must leave
      // the engine's session null.
      if (!self->results.count(code) || self->results[code] == 0) self->engine.session = &self->session;
    }
    if (code == scan::kCloseScanner) self->engine.session = nullptr;
    return self->results.count(code) ? self->results[code] : 0;
  }

  // Sends a control triplet and keeps the condition code that belongs to it in cc. The next Send
  // overwrites cc, so a test checks it before sending on.
  uint16_t Send(uint16_t dat, uint16_t msg, void* data) {
    TW_IDENTITY host{};
    std::strcpy(host.ProductName, "Test Host");
    const uint16_t rc = engine.HandleTriplet(&host, DG_CONTROL, dat, msg, data);
    cc = engine.lastConditionCode;
    return rc;
  }
  uint16_t Open() {
    TW_IDENTITY self{};
    self.Id = 9;
    return Send(DAT_IDENTITY, MSG_OPENDS, &self);
  }
  uint16_t Close() { return Send(DAT_IDENTITY, MSG_CLOSEDS, nullptr); }
  uint16_t Enable(uint16_t showUi = 0) {
    TW_USERINTERFACE ui{showUi, 0, nullptr};
    return Send(DAT_USERINTERFACE, MSG_ENABLEDS, &ui);
  }
  uint16_t Disable() {
    TW_USERINTERFACE ui{};
    return Send(DAT_USERINTERFACE, MSG_DISABLEDS, &ui);
  }
  uint16_t Pending(uint16_t msg, uint16_t* count) {
    // The count starts at 0x5555, so a reply the engine did not fill in shows up instead of
    // passing for a plausible 0.
    TW_PENDINGXFERS p{0x5555, 0};
    const uint16_t rc = Send(DAT_PENDINGXFERS, msg, &p);
    *count = p.Count;
    return rc;
  }
  void SetXferCount(int16_t count) {
    // 0x0001 is the TWAIN transfer count. An ASSERT in a helper ends just the helper, not the test
    // that called it.
    ASSERT_EQ(tanzelot::SetCapabilityCurrent(engine, 0x0001, reinterpret_cast<const uint8_t*>(&count), TWTY_INT16), 0);
  }

  // The engine keeps a pointer to this memory, so it is declared first and destroyed last.
  FakeHostMemory memory;
  DeVuvez engine;
  QueryScanner scanner;
  tanzelot::ScanSession session;
  std::vector<int> calls;
  std::vector<int> reported;
  // Callback code to the status it returns. Event and scan codes share the map, as they share
  // calls.
  std::map<int, int> results;
  tanzelot::ScanSession* openInput = nullptr;
  bool reenterDuringOpen = false;
  uint16_t nestedRc = 0, nestedCc = 0;
  uint16_t cc = 0;
};

TEST_F(SourceStates, OpenRunsItsStepsInOrderAndStartsTheKeepAlive) {
  ASSERT_EQ(Open(), TWRC_SUCCESS);
  // The device is locked before the scanner is opened, and the open event comes last because it
  // passes on the session that opening the scanner produced.
  EXPECT_EQ(calls, (std::vector<int>{scan::kCreate, event::kLockDevice, scan::kOpenScanner, event::kOpen}));
  EXPECT_EQ(openInput, &session);
  EXPECT_EQ(engine.sourceIdentity.Id, 9u);
  EXPECT_EQ(engine.transferParameters.outWidth, 1234);  // the scanner's defaults
  EXPECT_TRUE(engine.keepAlive.running());
  // -1 stands for no limit; a number is set when the source is enabled.
  EXPECT_EQ(engine.scanThread.remainingPages(), -1);
}

// One step of the open that fails, the status it returns, the TWAIN condition the host then sees
// and the full list of callbacks expected.
struct OpenFailure {
  int failingCode;
  int status;
  uint16_t condition;
  std::vector<int> expectedCalls;
};

class OpenFailures : public SourceStates, public ::testing::WithParamInterface<OpenFailure> {};

TEST_P(OpenFailures, UndoEverythingAndReportTheStatus) {
  const OpenFailure& c = GetParam();
  results[c.failingCode] = c.status;
  EXPECT_EQ(Open(), TWRC_FAILURE);
  EXPECT_EQ(cc, c.condition);
  EXPECT_EQ(calls, c.expectedCalls);
  // The error event gets the status itself, not the coarser condition: 0x1003 reaches the host as
  // an operation error but is reported as 0x1003.
  EXPECT_EQ(reported, std::vector<int>{c.status});
  EXPECT_FALSE(engine.keepAlive.running());
  EXPECT_FALSE(engine.sourceOpen);
  EXPECT_EQ(engine.session, nullptr);
}

// After the failing step the close steps run: forget the session, unlock, close, free.
const std::vector<int> kUndo{event::kClose, event::kUnlockDevice, scan::kCloseScanner, scan::kDestroy, event::kError};

// Takes the head by value and appends the tail: Then({kCreate}, kUndo) gives six codes, the create
// followed by the five of the undo.
std::vector<int> Then(std::vector<int> head, const std::vector<int>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// The tail is the same whichever step fails. Even after a failed create the unlock and close
// callbacks run, so they have to cope with a step that was not reached.
INSTANTIATE_TEST_SUITE_P(
    EachStep, OpenFailures,
    ::testing::Values(
        OpenFailure{scan::kCreate, 1, TWCC_LOWMEMORY, Then({scan::kCreate}, kUndo)},
        OpenFailure{event::kLockDevice, 0x1003, TWCC_OPERATIONERROR, Then({scan::kCreate, event::kLockDevice}, kUndo)},
        OpenFailure{scan::kOpenScanner, 11, TWCC_OPERATIONERROR,
                    Then({scan::kCreate, event::kLockDevice, scan::kOpenScanner}, kUndo)},
        OpenFailure{event::kOpen, 2, TWCC_OPERATIONERROR,
                    Then({scan::kCreate, event::kLockDevice, scan::kOpenScanner, event::kOpen}, kUndo)}));

TEST_F(SourceStates, EnableWithoutInterfaceSendsTransferReadyBeforeReturning) {
  ASSERT_EQ(Open(), TWRC_SUCCESS);
  ASSERT_EQ(Enable(0), TWRC_SUCCESS);
  // Checked straight after the enable without waiting: the one message must already have been sent
  // when the triplet returns.
  EXPECT_EQ(g_dsmMessages, std::vector<uint16_t>{MSG_XFERREADY});
  EXPECT_TRUE(engine.transferReady);
}

TEST_F(SourceStates, TransferReadyTakesTheRemainingTransfersFromTheTransferCount) {
  ASSERT_EQ(Open(), TWRC_SUCCESS);
  // Set before the enable, since that is when the count is taken over as the number of remaining
  // transfers.
  SetXferCount(3);
  ASSERT_EQ(Enable(0), TWRC_SUCCESS);
  EXPECT_EQ(engine.scanThread.remainingPages(), 3);
}

TEST_F(SourceStates, EnableWithInterfaceLeavesTheTransferToTheDialog) {
  ASSERT_EQ(Open(), TWRC_SUCCESS);
  ASSERT_EQ(Enable(1), TWRC_SUCCESS);
  EXPECT_TRUE(g_dsmMessages.empty());
  EXPECT_TRUE(engine.enabled);
}

class SourceStatesWithoutManager : public SourceStates {
 protected:
  // The base takes the locator in its constructor because the engine is built with it.
  SourceStatesWithoutManager() : SourceStates(NoDsm) {}
};

// Without a manager to deliver MSG_XFERREADY the host would wait for ever: the enable
// fails and the dialog it made is destroyed again.
TEST_F(SourceStatesWithoutManager, EnableFailsAndIsUndone) {
  ASSERT_EQ(Open(), TWRC_SUCCESS);
  calls.clear();
  EXPECT_EQ(Enable(0), TWRC_FAILURE);
  EXPECT_EQ(cc, TWCC_OPERATIONERROR);
  EXPECT_EQ(calls, (std::vector<int>{event::kEnable, event::kDisable, event::kError}));
  EXPECT_FALSE(engine.enabled);
  // With the interface shown no message is due during the enable, so it succeeds without a
  // manager. It would be a sequence error had the failed enable left the source enabled.
  EXPECT_EQ(Enable(1), TWRC_SUCCESS) << "a later enable is not refused";
}

// Triplets out of order: never a crash or a second of anything.
TEST_F(SourceStates, OutOfOrderTripletsAnswerSequenceErrors) {
  uint16_t count = 0;
  EXPECT_EQ(Enable(0), TWRC_FAILURE) << "enable before open";
  EXPECT_EQ(cc, TWCC_SEQERROR);
  EXPECT_EQ(Pending(MSG_ENDXFER, &count), TWRC_FAILURE) << "end of transfer before open";
  EXPECT_EQ(cc, TWCC_SEQERROR);
  void* dib = nullptr;
  // Sent directly, because Send is fixed to the control group.
  EXPECT_EQ(engine.HandleTriplet(nullptr, DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &dib), TWRC_FAILURE)
      << "transfer before enable";
  EXPECT_EQ(engine.lastConditionCode, TWCC_SEQERROR);
  EXPECT_EQ(dib, nullptr);

  ASSERT_EQ(Open(), TWRC_SUCCESS);
  // Forgets the first open's callbacks, so that any callback the refused one ran would be seen.
  calls.clear();
  EXPECT_EQ(Open(), TWRC_FAILURE) << "second open";
  EXPECT_EQ(cc, TWCC_SEQERROR);
  EXPECT_TRUE(calls.empty()) << "the open session is untouched";
  EXPECT_EQ(engine.session, &session);

  EXPECT_EQ(Disable(), TWRC_FAILURE) << "disable before enable";
  EXPECT_EQ(cc, TWCC_SEQERROR);
  EXPECT_EQ(Pending(MSG_ENDXFER, &count), TWRC_FAILURE) << "end of transfer with nothing pending";
  EXPECT_EQ(cc, TWCC_SEQERROR);
  EXPECT_EQ(Pending(MSG_RESET, &count), TWRC_FAILURE) << "reset with nothing pending";
  EXPECT_EQ(cc, TWCC_SEQERROR);

  ASSERT_EQ(Enable(1), TWRC_SUCCESS);
  calls.clear();
  EXPECT_EQ(Enable(1), TWRC_FAILURE) << "second enable";
  EXPECT_EQ(cc, TWCC_SEQERROR);
  EXPECT_TRUE(calls.empty()) << "no second main window";

  ASSERT_EQ(Disable(), TWRC_SUCCESS);
  EXPECT_EQ(Disable(), TWRC_FAILURE) << "disable twice";
  EXPECT_EQ(cc, TWCC_SEQERROR);
}

TEST_F(SourceStates, CloseWithoutDisableRunsTheDisablePathFirst) {
  ASSERT_EQ(Open(), TWRC_SUCCESS);
  ASSERT_EQ(Enable(0), TWRC_SUCCESS);
  calls.clear();
  ASSERT_EQ(Close(), TWRC_SUCCESS);
  // The disable comes first, while session and scanner are still there; the rest is the order of a
  // normal close.
  EXPECT_EQ(calls, (std::vector<int>{event::kDisable, event::kClose, event::kUnlockDevice, scan::kCloseScanner,
                                     scan::kDestroy}));
  EXPECT_FALSE(engine.keepAlive.running());
  EXPECT_FALSE(engine.enabled);
  EXPECT_EQ(engine.sourceIdentity.Id, 0u);
  EXPECT_EQ(Open(), TWRC_SUCCESS) << "the source opens again after a close";
}

TEST_F(SourceStates, CloseDuringATransferStopsTheScanThread) {
  ASSERT_EQ(Open(), TWRC_SUCCESS);
  ASSERT_EQ(Enable(0), TWRC_SUCCESS);
  tanzelot::ScanParameters page{};
  page.outWidth = 8;
  page.outHeight = 4;
  // Started by hand instead of through a transfer triplet, so the close finds a thread that is
  // certainly started.
  ASSERT_EQ(engine.scanThread.StartScanThread(&engine, &session, page), 0);
  ASSERT_TRUE(engine.scanThread.started());
  calls.clear();
  ASSERT_EQ(Close(), TWRC_SUCCESS);
  EXPECT_EQ(calls.front(), scan::kStopThread) << "the transfer is stopped first";
  EXPECT_FALSE(engine.scanThread.started());
  EXPECT_FALSE(engine.keepAlive.running());
}

TEST_F(SourceStates, ATripletFromTheOpensMessagePumpIsRefused) {
  reenterDuringOpen = true;
  ASSERT_EQ(Open(), TWRC_SUCCESS);
  EXPECT_EQ(nestedRc, TWRC_FAILURE);
  EXPECT_EQ(nestedCc, TWCC_SEQERROR);
  uint16_t count = 0;
  // The refusal lasts only as long as the open itself; a lock left behind by the nested triplet
  // would fail here.
  EXPECT_EQ(Pending(MSG_GET, &count), TWRC_SUCCESS) << "after the open, triplets run again";
}

// A host procedure dispatched inside one of the dialog's modal loops (its progress
// dialog, a message box) asks to disable or close: the command that runs the loop goes
// on afterwards, so nothing may be destroyed or closed under it. Host messages are still
// served.
TEST_F(SourceStates, DisableOrCloseUnderADialogCommandIsRefusedAndChangesNothing) {
  ASSERT_EQ(Open(), TWRC_SUCCESS);
  ASSERT_EQ(Enable(1), TWRC_SUCCESS);
  // Set by hand in place of a dialog command that is still running its own message loop.
  engine.uiCommandRunning = true;
  calls.clear();
  // Both requests go to the same engine, so a refused disable that changed something would also
  // spoil the close after it.
  for (const bool close : {false, true}) {
    SCOPED_TRACE(close ? "close" : "disable");
    EXPECT_EQ(close ? Close() : Disable(), TWRC_FAILURE);
    EXPECT_EQ(cc, TWCC_SEQERROR);
    EXPECT_TRUE(engine.enabled);
    EXPECT_TRUE(engine.sourceOpen);
    EXPECT_NE(engine.session, nullptr);
  }
  EXPECT_TRUE(calls.empty()) << "no event of a disable or a close ran";

  int windowMessage = 0;
  TW_EVENT ev{&windowMessage, MSG_NULL};
  // OnEvent leaves the record's output alone, so the message is passed back as not belonging to
  // the source, though it was offered to the event side.
  EXPECT_EQ(Send(DAT_EVENT, MSG_PROCESSEVENT, &ev), TWRC_NOTDSEVENT);
  EXPECT_EQ(calls, std::vector<int>{event::kMessage});

  engine.uiCommandRunning = false;
  EXPECT_EQ(Disable(), TWRC_SUCCESS) << "asked again after the command, the host is served";
  EXPECT_EQ(Close(), TWRC_SUCCESS);
}

// Pending-transfer counts from the feeder questions (21, 23: usable; 25: paper).
struct PendingCase {
  const char* name;
  int32_t feederState;  // of the transfer parameters: 4 uses the feeder
  int32_t paper;        // answer of 25
  int failingQuery;     // 0: none
  int remaining;        // transfers still wanted after this page (-1 no limit)
  uint16_t endCount;    // MSG_ENDXFER
  uint16_t getCount;    // MSG_PENDINGXFERS GET before the end
};

class PendingCounts : public SourceStates, public ::testing::WithParamInterface<PendingCase> {};

TEST_P(PendingCounts, FollowTheFeederAndFailSafe) {
  const PendingCase& c = GetParam();
  ASSERT_EQ(Open(), TWRC_SUCCESS);
  ASSERT_EQ(Enable(0), TWRC_SUCCESS);
  // Has to come after the enable, which would otherwise overwrite it with the transfer count. The
  // feeder state likewise follows the open, which loads the scanner's defaults.
  engine.scanThread.setRemainingPages(c.remaining);
  engine.transferParameters.feederState = c.feederState;
  scanner.answers[25] = c.paper;
  if (c.failingQuery != 0) scanner.failing[c.failingQuery] = 7;

  uint16_t count = 0;
  // Asking must not use up a page. With paper in the feeder and no transfers left to do, the GET
  // says 0xFFFF and the end after it says 0.
  EXPECT_EQ(Pending(MSG_GET, &count), TWRC_SUCCESS);
  EXPECT_EQ(count, c.getCount);
  EXPECT_EQ(Pending(MSG_ENDXFER, &count), TWRC_SUCCESS) << "a device failure is never a TWAIN failure";
  EXPECT_EQ(cc, TWCC_SUCCESS);
  EXPECT_EQ(count, c.endCount);
  // A count of 0 ends the transfers, any other keeps the source ready for the next page.
  EXPECT_EQ(engine.transferReady, c.endCount != 0);
}

// 0xFFFF is TWAIN's count for more pages of unknown number. A failing feeder question gives 0 even
// with paper reported, so a host is not sent round again on a guess.
INSTANTIATE_TEST_SUITE_P(
    Cases, PendingCounts,
    ::testing::Values(PendingCase{"flatbed", 0, 0, 0, -1, 0, 1},
                      PendingCase{"feederWithPaper", 4, -1, 0, -1, 0xFFFF, 0xFFFF},
                      PendingCase{"feederEmpty", 4, 0, 0, -1, 0, 1},
                      PendingCase{"feederQueryFails", 4, -1, 25, -1, 0, 0},
                      PendingCase{"usableQueryFails", 4, -1, 21, -1, 0, 0},
                      PendingCase{"lastRequestedPage", 4, -1, 0, 0, 0, 0xFFFF}),
    [](const ::testing::TestParamInfo<PendingCase>& param) { return param.param.name; });

TEST_F(SourceStates, ResetDropsThePendingTransfersAndReleasesTheFeeder) {
  ASSERT_EQ(Open(), TWRC_SUCCESS);
  ASSERT_EQ(Enable(0), TWRC_SUCCESS);
  engine.feederHasPaper = true;
  scanner.answers[25] = -1;
  uint16_t count = 7;
  ASSERT_EQ(Pending(MSG_RESET, &count), TWRC_SUCCESS);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(scanner.CountOf(29), 1) << "paper left in the feeder is released";
  EXPECT_FALSE(engine.feederHasPaper);
  EXPECT_FALSE(engine.transferReady);
}

// Waits (bounded, only a hang fails) until `done` holds.
template <typename F>
bool Eventually(F done) {
  // 1000 rounds of 10 ms give at least ten seconds, and one last look follows the final sleep.
  for (int i = 0; i < 1000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

class KeepAlive : public SourceStates {
 protected:
  // The idle time is set before any test opens the source, so the keep-alive starts with 20 ms.
  KeepAlive() { tanzelot::SetKeepAliveIdleMs(20); }
  // The setting lies outside the fixture, so it is put back for later tests. This runs before the
  // base destructor closes the source.
  ~KeepAlive() override { tanzelot::SetKeepAliveIdleMs(10000); }
};

TEST_F(KeepAlive, QueriesTheScannerAfterAQuietPeriod) {
  ASSERT_EQ(Open(), TWRC_SUCCESS);
  // Two queries, since a single one would not show that the thread goes on after the first.
  EXPECT_TRUE(Eventually([&] { return scanner.CountOf(tanzelot::query::kKeepAlive) >= 2; }));
  EXPECT_GE(engine.keepAlive.queriesSent(), 2u);
}

// While a transfer holds the scanner the keep-alive thread leaves it alone; the test
// looks for as long as several quiet periods last.
TEST_F(KeepAlive, NeverQueriesWhileTheScannerIsInUse) {
  ASSERT_EQ(Open(), TWRC_SUCCESS);
  std::atomic<bool> release{false};
  std::atomic<bool> held{false};
  std::thread transfer([&] {
    // The hold lasts until the thread's function ends, so both counts are read while the scanner
    // is held and no query can slip in between them.
    tanzelot::HostScannerHold hold;
    const int before = scanner.CountOf(tanzelot::query::kKeepAlive);
    held = true;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(scanner.CountOf(tanzelot::query::kKeepAlive), before);
  });
  ASSERT_TRUE(Eventually([&] { return held.load(); }));
  // 1000 ms is fifty quiet periods of 20 ms.
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  release = true;
  transfer.join();
  EXPECT_TRUE(Eventually([&] { return scanner.CountOf(tanzelot::query::kKeepAlive) >= 1; }))
      << "queries resume once the scanner is free";
}

// The close stops the thread while the host's thread holds the dispatcher lock more than
// once (a close sent from inside a message pump) and the scanner access lock.
TEST_F(KeepAlive, StopsAtOnceUnderHeldLocks) {
  ASSERT_EQ(Open(), TWRC_SUCCESS);
  // The close sent below takes the dispatcher lock again on this thread, so the lock is held more
  // than once. A stop that needed either lock to be free would hang, as this thread keeps both to
  // the end.
  std::lock_guard<std::recursive_mutex> outer(tanzelot::DispatcherLock());
  tanzelot::HostScannerHold access;
  ASSERT_EQ(Close(), TWRC_SUCCESS);
  EXPECT_FALSE(engine.keepAlive.running());
}

}  // namespace
