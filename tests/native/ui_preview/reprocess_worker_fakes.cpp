/*
 * Gives tests counters and gates for steering the worker's thread without sleeps. The worker's
 * side changes a counter or flag under the object's mutex and notifies; the test's side waits for
 * it and gets false after kHangLimit. A held pass needs its calls in order: HoldNextPass before
 * the request, then WaitHeld, then Release. RunUnderWatchdog covers calls that might never return,
 * by running them on a second thread and aborting the process when the limit passes.
 */
#include "tests/native/ui_preview/reprocess_worker_fakes.h"

#include "tests/native/engine/allocation_failure_seam.h"

#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>

namespace tanzelot::test {

void RunUnderWatchdog(const std::function<void()>& work, std::chrono::seconds limit) {
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  std::thread worker([&] {
    work();
    std::lock_guard<std::mutex> lock(mutex);
    done = true;
    finished.notify_all();
  });
  std::unique_lock<std::mutex> lock(mutex);
  // The wait checks done before it sleeps, so work that finished before this point is not missed.
  if (!finished.wait_for(lock, limit, [&] { return done; })) {
    std::fprintf(stderr, "hung: the call did not return within %lld s\n", static_cast<long long>(limit.count()));
    std::abort();
  }
  lock.unlock();
  worker.join();
}

uint32_t FakeClock::Now() {
  std::lock_guard<std::mutex> lock(mutex_);
  ++reads_;
  read_.notify_all();
  return now_;
}

void FakeClock::Set(uint32_t now) {
  std::lock_guard<std::mutex> lock(mutex_);
  now_ = now;
  // Cleared under the same lock that changes now_, so each read counted from here on returned the
  // new value.
  reads_ = 0;
}

bool FakeClock::AwaitReads(int count) {
  std::unique_lock<std::mutex> lock(mutex_);
  return read_.wait_for(lock, kHangLimit, [&] { return reads_ >= count; });
}

void ScriptedPass::FailNextPassAllocation() {
  std::lock_guard<std::mutex> lock(mutex_);
  failNext_ = true;
}

void ScriptedPass::HoldNextPass() {
  std::lock_guard<std::mutex> lock(mutex_);
  holdNext_ = true;
  held_ = false;
  released_ = false;
}

bool ScriptedPass::WaitHeld() {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, kHangLimit, [&] { return held_; });
}

void ScriptedPass::Release() {
  std::lock_guard<std::mutex> lock(mutex_);
  released_ = true;
  changed_.notify_all();
}

int ScriptedPass::Run(const std::function<bool()>& stillWanted) {
  returned_ = false;
  Record record;
  record.request = taken_;  // written under the worker's lock just before Run
  bool hold;
  bool fail;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Taking both flags resets them, so a hold or a failure applies to one pass.
    hold = std::exchange(holdNext_, false);
    fail = std::exchange(failNext_, false);
    ++started_;
    changed_.notify_all();
  }
  if (fail) allocfail::FailNth(1);
  // Building a new vector allocates in each pass, where resizing the old one could reuse its
  // storage. When it throws, Run ends here without a clock read or a record.
  lineBuffer_ = std::vector<uint8_t>(64);  // a fresh buffer each pass; std::bad_alloc when failed
  allocfail::FailNth(0);
  record.startTick = clock_.Now();
  // With lines_ 0 the loop ends only through stillWanted, and line + 1 never equals 0, so
  // completed stays false.
  for (int line = 0; lines_ == 0 || line < lines_; ++line) {
    if (!stillWanted()) break;
    if (line == 0 && hold) {
      std::unique_lock<std::mutex> lock(mutex_);
      held_ = true;
      changed_.notify_all();
      changed_.wait(lock, [&] { return released_; });
    }
    if (line + 1 == lines_) record.completed = true;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    records_.push_back(record);
  }
  returned_ = true;
  return record.completed ? kCompletedStatus : kAbandonedStatus;
}

int ScriptedPass::Started() {
  std::lock_guard<std::mutex> lock(mutex_);
  return started_;
}

bool ScriptedPass::AwaitStarted(int count) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, kHangLimit, [&] { return started_ >= count; });
}

std::vector<ScriptedPass::Record> ScriptedPass::Records() {
  std::lock_guard<std::mutex> lock(mutex_);
  return records_;
}

void ObservedWait::WaitUntil(const std::function<bool()>& ready) {
  inner_.WaitUntil([&] {
    if (ready()) return true;
    std::lock_guard<std::mutex> lock(mutex_);
    ++notReady_;
    changed_.notify_all();
    return false;
  });
}

bool ObservedWait::AwaitNotReady(int count) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, kHangLimit, [&] { return notReady_ >= count; });
}

}  // namespace tanzelot::test
