#pragma once
// Stand-ins around the re-processing worker: a clock the test sets, a pass whose lines
// can be held at a gate, a window that counts completed passes, and a wait that tells
// the test when a caller is waiting.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "scanner/tanzelot/ui/preview/reprocess_worker.h"

namespace tanzelot::test {

// Bounds every wait of these tests only so that a hang ends the test.
constexpr std::chrono::seconds kHangLimit{20};

// Runs `work` on a thread of its own; when it has not returned within `limit`, the
// process ends with a message (a hung thread cannot be joined).
void RunUnderWatchdog(const std::function<void()>& work, std::chrono::seconds limit = kHangLimit);

class FakeClock {
 public:
  explicit FakeClock(uint32_t start) : now_(start) {}
  uint32_t Now();
  // Moves the clock and starts counting reads afresh.
  void Set(uint32_t now);
  // True once the clock was read `count` times since the last Set. The worker reads it
  // once or twice per look, and a starting pass reads it once: after three reads the
  // worker has acted on at least one look at the present value.
  bool AwaitReads(int count);

 private:
  std::mutex mutex_;
  std::condition_variable read_;
  uint32_t now_;
  int reads_ = 0;
};

// A pass over `lines` lines (endless when 0) that asks `stillWanted` before each line.
class ScriptedPass final : public ui::ReprocessPass {
 public:
  struct Record {
    int request = 0;       // the request whose parameters the pass took
    uint32_t startTick = 0;
    bool completed = false;
  };

  ScriptedPass(FakeClock& clock, int lines) : clock_(clock), lines_(lines) {}

  // Holds the next pass after its first line until Release.
  void HoldNextPass();
  // The next pass runs out of memory making its line buffer (the allocation-failure
  // seam fails that allocation on the worker's thread).
  void FailNextPassAllocation();
  bool WaitHeld();
  void Release();

  void StoreRequestLocked(int request) { pending_ = request; }  // from Request's callback
  void TakeParametersLocked() override { taken_ = pending_; }
  int Run(const std::function<bool()>& stillWanted) override;

  // Counted as a pass starts, before it reads the clock.
  int Started();
  bool AwaitStarted(int count);
  // Complete only once the worker is stopped or idle: a pass is recorded as it returns.
  std::vector<Record> Records();
  bool returned() const { return returned_; }

  static constexpr int kCompletedStatus = 0;
  static constexpr int kAbandonedStatus = 11;

 private:
  FakeClock& clock_;
  const int lines_;
  int pending_ = 0;  // under the worker's lock
  int taken_ = 0;    // under the worker's lock
  std::atomic<bool> returned_{false};

  std::mutex mutex_;
  std::condition_variable changed_;
  bool holdNext_ = false;
  bool failNext_ = false;
  std::vector<uint8_t> lineBuffer_;  // the worker's thread only
  bool held_ = false;
  bool released_ = false;
  int started_ = 0;
  std::vector<Record> records_;
};

class CountingWindow final : public ui::ReprocessWindow {
 public:
  void PassCompleted(int status) override {
    std::lock_guard<std::mutex> lock(mutex_);
    statuses_.push_back(status);
    ++completed;
  }
  // The statuses of the completed passes; complete once the worker is stopped (the
  // event is set before the window is told).
  std::vector<int> Statuses() {
    std::lock_guard<std::mutex> lock(mutex_);
    return statuses_;
  }
  std::atomic<int> completed{0};

 private:
  std::mutex mutex_;
  std::vector<int> statuses_;
};

// A plain wait that also tells the test how often a waiter found itself not ready.
class ObservedWait final : public ui::WorkerWait {
 public:
  void Wake() override { inner_.Wake(); }
  void WaitUntil(const std::function<bool()>& ready) override;
  bool AwaitNotReady(int count);

 private:
  ui::PlainWorkerWait inner_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int notReady_ = 0;
};

}  // namespace tanzelot::test
