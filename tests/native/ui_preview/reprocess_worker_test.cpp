#include "scanner/tanzelot/ui/preview/reprocess_worker.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "tests/native/ui_preview/reprocess_worker_fakes.h"

namespace tanzelot::test {
namespace {

using ui::ReprocessWorker;

// One worker with its stand-ins; the pass has `lines` lines (0: endless).
struct WorkerRig {
  explicit WorkerRig(uint32_t start, int lines = 4)
      : clock(start), pass(clock, lines), worker([this] { return clock.Now(); }, pass, window, wait) {}

  void Request(int delayMs, int request) {
    worker.Request(delayMs, [this, request] { pass.StoreRequestLocked(request); });
  }
  // Sets the clock and returns once the worker has acted on a look at that value.
  void LetWorkerLookAt(uint32_t now) {
    clock.Set(now);
    ASSERT_TRUE(clock.AwaitReads(3));
  }

  FakeClock clock;
  ScriptedPass pass;
  CountingWindow window;
  ObservedWait wait;
  ReprocessWorker worker;
};

TEST(ReprocessWorker, RequestsCloseTogetherStartOnePassAfterTheLastDelay) {
  WorkerRig rig(0);
  ASSERT_EQ(rig.worker.Start(), 0);
  rig.Request(500, 1);
  rig.clock.Set(100);
  rig.Request(500, 2);

  rig.LetWorkerLookAt(599);
  EXPECT_EQ(rig.pass.Started(), 0) << "ran before the second request's delay";

  rig.clock.Set(600);
  RunUnderWatchdog([&] { rig.worker.WaitForEvent(); });
  rig.LetWorkerLookAt(5000);
  EXPECT_EQ(rig.worker.Stop(), ScriptedPass::kCompletedStatus);

  const auto records = rig.pass.Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].startTick, 600u);
  EXPECT_EQ(records[0].request, 2) << "the pass must use the newest request's parameters";
  EXPECT_TRUE(records[0].completed);
  EXPECT_EQ(rig.window.completed, 1);
}

TEST(ReprocessWorker, RequestDuringAPassAbandonsItAndRunsTheNewestOnce) {
  WorkerRig rig(1000);
  ASSERT_EQ(rig.worker.Start(), 0);
  rig.pass.HoldNextPass();
  rig.Request(0, 1);
  ASSERT_TRUE(rig.pass.WaitHeld());

  rig.Request(0, 2);
  rig.pass.Release();
  RunUnderWatchdog([&] { rig.worker.WaitForEvent(); });
  // The event is set only by the newest request's pass.
  auto records = rig.pass.Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].request, 2);
  EXPECT_TRUE(records[1].completed);

  rig.LetWorkerLookAt(9000);
  rig.worker.Stop();
  records = rig.pass.Records();
  ASSERT_EQ(records.size(), 2u) << "a request must not queue a second pass";
  EXPECT_EQ(records[0].request, 1);
  EXPECT_FALSE(records[0].completed) << "the stale pass must stop at its next line";
  EXPECT_EQ(rig.window.completed, 1) << "only the newest pass reports to the window";
}

TEST(ReprocessWorker, StopDuringAPassEndsTheThread) {
  WorkerRig rig(0, /*lines=*/0);  // a pass that only a stop or a request ends
  ASSERT_EQ(rig.worker.Start(), 0);
  rig.pass.HoldNextPass();
  rig.Request(0, 1);
  ASSERT_TRUE(rig.pass.WaitHeld());
  int status = -1;
  std::thread stopper([&] { status = rig.worker.Stop(); });
  ASSERT_TRUE(rig.wait.AwaitNotReady(1));  // Stop is waiting for the thread
  rig.pass.Release();
  RunUnderWatchdog([&] { stopper.join(); });
  EXPECT_FALSE(rig.worker.Running());
  EXPECT_EQ(status, ScriptedPass::kAbandonedStatus) << "Stop returns the status of the last pass";
  EXPECT_EQ(rig.window.completed, 0);
}

// Thread starts cost about ten times as much under Wine, and ThreadSanitizer slows each
// round as much: those builds run fewer rounds, the native tree the full number.
#if defined(_WIN32) || defined(TANZ_THREAD_SANITIZER_BUILD)
constexpr int kStopRaceRounds = 1000;
#else
constexpr int kStopRaceRounds = 10000;
#endif

TEST(ReprocessWorker, StopRacingTheEndOfAPassAlwaysEndsTheThread) {
  // The watchdog looks after each round: a hang is one round that never ends, however
  // slowly a loaded machine runs all of them.
  for (int round = 0; round < kStopRaceRounds; ++round) {
    RunUnderWatchdog([round] {
      WorkerRig rig(0, /*lines=*/1);
      ASSERT_EQ(rig.worker.Start(), 0);
      rig.Request(0, round);
      ASSERT_TRUE(rig.pass.AwaitStarted(1));  // stop races the end of this one-line pass
      rig.worker.Stop();
      ASSERT_FALSE(rig.worker.Running()) << "round " << round;
    }, std::chrono::seconds(30));
    if (::testing::Test::HasFatalFailure()) return;
  }
}

// The clock wraps shortly after the requests: every due tick, also one of exactly 0, is
// reached after its delay, neither before nor 49 days later.
TEST(ReprocessWorker, DueTicksAcrossTheClockWrapRunOnceAfterTheirDelay) {
  constexpr uint32_t kStart = 0xFFFFFFF0u;
  for (const int delay : {0, 10, 500}) {
    SCOPED_TRACE(delay);
    WorkerRig rig(kStart);
    ASSERT_EQ(rig.worker.Start(), 0);
    rig.Request(delay, delay);
    const uint32_t due = kStart + static_cast<uint32_t>(delay);
    if (delay > 0) {
      rig.LetWorkerLookAt(kStart);
      rig.LetWorkerLookAt(due - 1);
      EXPECT_EQ(rig.pass.Started(), 0) << "ran before its delay";
      rig.clock.Set(due);
    }
    RunUnderWatchdog([&] { rig.worker.WaitForEvent(); });
    rig.LetWorkerLookAt(due + 1000);
    rig.worker.Stop();
    const auto records = rig.pass.Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].startTick, due);
  }
}

TEST(ReprocessWorker, ParkWaitsUntilTheRunningPassHasLeft) {
  WorkerRig rig(0);
  ASSERT_EQ(rig.worker.Start(), 0);
  rig.pass.HoldNextPass();
  rig.Request(0, 1);
  ASSERT_TRUE(rig.pass.WaitHeld());

  bool passReturnedWhenParked = false;
  bool tookAway = false;
  std::thread parker([&] {
    tookAway = rig.worker.Park([&] { rig.pass.StoreRequestLocked(2); });
    passReturnedWhenParked = rig.pass.returned();
  });
  ASSERT_TRUE(rig.wait.AwaitNotReady(1));  // the park is waiting for the pass
  EXPECT_TRUE(rig.worker.PassRunning());
  rig.pass.Release();
  RunUnderWatchdog([&] { parker.join(); });
  EXPECT_TRUE(passReturnedWhenParked) << "Park returned while a pass still wrote the bitmaps";
  EXPECT_TRUE(tookAway) << "the running pass was cut short";
  EXPECT_FALSE(rig.worker.PassRunning());

  rig.LetWorkerLookAt(60000);
  rig.worker.Stop();
  const auto records = rig.pass.Records();
  ASSERT_EQ(records.size(), 1u) << "a park schedules no pass";
  EXPECT_FALSE(records[0].completed);
  EXPECT_EQ(rig.window.completed, 0);
}

// Park says whether it took a pass away, so that the caller can have it made again: one
// that was due, not one that had completed.
TEST(ReprocessWorker, ParkSaysWhetherItTookADuePassAway) {
  {
    SCOPED_TRACE("due");
    WorkerRig rig(0);
    ASSERT_EQ(rig.worker.Start(), 0);
    rig.Request(500, 1);
    EXPECT_TRUE(rig.worker.Park(nullptr));
    rig.LetWorkerLookAt(5000);
    EXPECT_EQ(rig.pass.Started(), 0) << "the park unscheduled it";
  }
  {
    SCOPED_TRACE("completed");
    WorkerRig rig(0);
    ASSERT_EQ(rig.worker.Start(), 0);
    rig.Request(0, 1);
    RunUnderWatchdog([&] { rig.worker.WaitForEvent(); });
    EXPECT_FALSE(rig.worker.Park(nullptr));
  }
  {
    SCOPED_TRACE("no worker");
    WorkerRig rig(0);
    rig.Request(0, 1);
    EXPECT_FALSE(rig.worker.Park(nullptr));
  }
}

// A pass that runs out of memory fails as a pass fails (status 1, the event set, the
// window told) instead of ending the host's process, and the worker serves the next
// request.
TEST(ReprocessWorker, APassOutOfMemoryFailsAndTheWorkerGoesOn) {
  WorkerRig rig(0);
  ASSERT_EQ(rig.worker.Start(), 0);
  rig.pass.FailNextPassAllocation();
  rig.Request(0, 1);
  RunUnderWatchdog([&] { rig.worker.WaitForEvent(); });
  EXPECT_TRUE(rig.worker.Running());

  rig.Request(0, 2);
  RunUnderWatchdog([&] { rig.worker.WaitForEvent(); });
  EXPECT_EQ(rig.worker.Stop(), ScriptedPass::kCompletedStatus);
  EXPECT_EQ(rig.window.Statuses(), (std::vector<int>{1, ScriptedPass::kCompletedStatus}));
  const auto records = rig.pass.Records();
  ASSERT_EQ(records.size(), 1u) << "the failed pass returned nothing";
  EXPECT_EQ(records[0].request, 2);
  EXPECT_TRUE(records[0].completed);
}

// Without a running worker nobody would ever set the event or leave a pass: every wait
// returns at once, and a request only stores its parameters.
TEST(ReprocessWorker, WaitsReturnAtOnceWithoutAWorker) {
  for (const bool startedAndStopped : {false, true}) {
    SCOPED_TRACE(startedAndStopped);
    WorkerRig rig(0);
    if (startedAndStopped) {
      ASSERT_EQ(rig.worker.Start(), 0);
      ASSERT_EQ(rig.worker.Stop(), 0);
    }
    bool stored = false;
    RunUnderWatchdog([&] {
      rig.worker.Request(0, [&] { stored = true; });
      rig.worker.WaitForEvent();
      rig.worker.Park(nullptr);
      EXPECT_EQ(rig.worker.Stop(), 0);
    }, std::chrono::seconds(5));
    EXPECT_TRUE(stored);
    EXPECT_TRUE(rig.pass.Records().empty());
  }
}

TEST(ReprocessWorker, StartTwiceIsRefusedAndTheFirstWorkerKeepsRunning) {
  WorkerRig rig(0);
  ASSERT_EQ(rig.worker.Start(), 0);
  EXPECT_EQ(rig.worker.Start(), ReprocessWorker::kStartFailed);
  EXPECT_TRUE(rig.worker.Running());
  rig.Request(0, 1);
  RunUnderWatchdog([&] { rig.worker.WaitForEvent(); });
  EXPECT_EQ(rig.pass.Records().size(), 1u);
}

}  // namespace
}  // namespace tanzelot::test
