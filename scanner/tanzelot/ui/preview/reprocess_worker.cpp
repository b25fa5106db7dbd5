#include "scanner/tanzelot/ui/preview/reprocess_worker.h"

#include <algorithm>
#include <chrono>
#include <system_error>
#include <utility>

#include "scanner/tanzelot/engine/status/exception_status.h"

namespace tanzelot::ui {

namespace {
// How long the idle worker sleeps before it looks at the clock again; a request wakes
// it at once.
constexpr std::chrono::milliseconds kIdlePoll{10};
}  // namespace

void PlainWorkerWait::Wake() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++wakes_;
  }
  changed_.notify_all();
}

void PlainWorkerWait::WaitUntil(const std::function<bool()>& ready) {
  for (;;) {
    uint64_t seen;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      seen = wakes_;
    }
    // `ready` is asked outside our lock: it takes the worker's lock, and the worker
    // wakes us while it holds none.
    if (ready()) return;
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return wakes_ != seen; });
  }
}

ReprocessWorker::ReprocessWorker(Clock clock, ReprocessPass& pass, ReprocessWindow& window, WorkerWait& wait)
    : clock_(std::move(clock)), pass_(pass), window_(window), wait_(wait) {}

ReprocessWorker::~ReprocessWorker() { Stop(); }

int ReprocessWorker::Start() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (running_) return kStartFailed;
  stopRequested_ = false;
  exited_ = false;
  passRunning_ = false;
  eventSet_ = false;
  scheduled_ = false;
  lastStatus_ = 0;
  try {
    thread_ = std::thread([this] { Main(); });
  } catch (const std::system_error&) {
    return kStartFailed;
  }
  running_ = true;
  return 0;
}

int ReprocessWorker::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!running_) return 0;
    stopRequested_ = true;
  }
  changed_.notify_all();
  wait_.WaitUntil([this] {
    std::lock_guard<std::mutex> lock(mutex_);
    return exited_;
  });
  thread_.join();
  std::lock_guard<std::mutex> lock(mutex_);
  running_ = false;
  return lastStatus_;
}

void ReprocessWorker::Request(int delayMs, const std::function<void()>& storeLocked) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (storeLocked) storeLocked();
    ++generation_;
    eventSet_ = false;
    scheduled_ = delayMs >= 0;
    if (scheduled_) dueTick_ = clock_() + static_cast<uint32_t>(delayMs);
  }
  changed_.notify_all();
}

void ReprocessWorker::SetNothingToDo() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    eventSet_ = true;
  }
  wait_.Wake();
}

bool ReprocessWorker::Park(const std::function<void()>& storeLocked) {
  bool tookAway;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    tookAway = running_ && !exited_ && (scheduled_ || passRunning_);
  }
  Request(-1, storeLocked);
  wait_.WaitUntil([this] {
    std::lock_guard<std::mutex> lock(mutex_);
    return !running_ || exited_ || !passRunning_;
  });
  return tookAway;
}

void ReprocessWorker::WaitForEvent() {
  wait_.WaitUntil([this] {
    std::lock_guard<std::mutex> lock(mutex_);
    return !running_ || exited_ || eventSet_;
  });
}

bool ReprocessWorker::Running() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return running_ && !exited_;
}

bool ReprocessWorker::PassRunning() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return passRunning_;
}

bool ReprocessWorker::DueLocked() const {
  // Every look reads the clock, scheduled or not, so that each look is one read a test
  // clock can count. By signed difference, so that a due tick just past the wrap of the
  // clock is reached a few milliseconds later, not 49 days later.
  const uint32_t now = clock_();
  return scheduled_ && static_cast<int32_t>(now - dueTick_) >= 0;
}

void ReprocessWorker::Main() {
  try {
    Loop();
  } catch (...) {
    // Whatever stops the loop ends the thread as a stop would, so that no one waits for
    // it in vain; the host's process goes on.
    const int failure = StatusOfCurrentException();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      lastStatus_ = failure;
      passRunning_ = false;
      exited_ = true;
    }
    wait_.Wake();
  }
}

int ReprocessWorker::RunPass(uint64_t passGeneration) noexcept {
  try {
    return pass_.Run([this, passGeneration] {
      std::lock_guard<std::mutex> inner(mutex_);
      return !stopRequested_ && generation_ == passGeneration;
    });
  } catch (...) {
    // A pass that cannot go on (memory ran out) fails as a pass fails: the preview is
    // left as far as it got and the worker serves the next request.
    return StatusOfCurrentException();
  }
}

void ReprocessWorker::Loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stopRequested_) {
    if (!DueLocked()) {
      auto wait = kIdlePoll;
      if (scheduled_) {
        const int32_t left = static_cast<int32_t>(dueTick_ - clock_());
        wait = std::min(wait, std::chrono::milliseconds(std::max<int32_t>(left, 1)));
      }
      changed_.wait_for(lock, wait);
      continue;
    }
    scheduled_ = false;
    const uint64_t passGeneration = generation_;
    passRunning_ = true;
    pass_.TakeParametersLocked();
    lock.unlock();
    const int status = RunPass(passGeneration);
    lock.lock();
    passRunning_ = false;
    lastStatus_ = status;
    // A newer request or a park came during the pass: that request's pass (if one is
    // scheduled) signals, not this stale one.
    const bool current = !stopRequested_ && generation_ == passGeneration;
    if (current) eventSet_ = true;
    lock.unlock();
    wait_.Wake();
    // Set before the window hears of it: the dialog's thread may be waiting on the
    // event and must be free to paint.
    if (current) window_.PassCompleted(status);
    lock.lock();
  }
  exited_ = true;
  lock.unlock();
  wait_.Wake();
}

}  // namespace tanzelot::ui
