#pragma once
// The preview's re-processing worker: one thread that re-runs the stored preview
// through the stages whenever the adjustments change, so that the preview follows them.
// It knows nothing of windows: the pass, the window side and the way the dialog's
// thread waits are handed in.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace tanzelot::ui {

// The work of one pass, supplied by the preview.
class ReprocessPass {
 public:
  virtual ~ReprocessPass() = default;
  // Called under the worker's lock when a pass starts: copies the newest request's
  // parameters, so that a request during the pass never changes the running pass.
  virtual void TakeParametersLocked() = 0;
  // Runs the pass outside the lock; `stillWanted` turns false when a newer request, a
  // park or a stop arrives, and the pass then stops at its next line. Returns a status;
  // an exception (memory ran out) makes the pass a failed one.
  virtual int Run(const std::function<bool()>& stillWanted) = 0;
};

// What the worker tells the dialog after a completed pass. Implementations only
// invalidate or post: the dialog's thread may be waiting for this worker.
class ReprocessWindow {
 public:
  virtual ~ReprocessWindow() = default;
  virtual void PassCompleted(int status) = 0;
};

// How the dialog's thread waits for the worker. `Wake` may come from any thread and is
// not lost when it comes before the wait; `WaitUntil` returns once `ready` holds, and
// on Windows serves messages sent to the waiting thread meanwhile.
class WorkerWait {
 public:
  virtual ~WorkerWait() = default;
  virtual void Wake() = 0;
  virtual void WaitUntil(const std::function<bool()>& ready) = 0;
};

// A WorkerWait that serves nothing while it waits, for threads that own no window.
class PlainWorkerWait final : public WorkerWait {
 public:
  void Wake() override;
  void WaitUntil(const std::function<bool()>& ready) override;

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  uint64_t wakes_ = 0;
};

class ReprocessWorker {
 public:
  using Clock = std::function<uint32_t()>;  // milliseconds, wrapping at 32 bits

  // Status of a worker that cannot be started.
  static constexpr int kStartFailed = 3;

  // None of the references is owned; all must outlive the worker.
  ReprocessWorker(Clock clock, ReprocessPass& pass, ReprocessWindow& window, WorkerWait& wait);
  ~ReprocessWorker();  // stops a running worker
  ReprocessWorker(const ReprocessWorker&) = delete;
  ReprocessWorker& operator=(const ReprocessWorker&) = delete;

  // 0, or kStartFailed when the thread cannot be started (or already runs).
  int Start();
  // Ends the worker, abandoning a running pass, and returns the status of its last pass
  // (0 when none ran, or when no worker runs). Stop is final: nothing restarts the
  // thread's loop once it is asked to end.
  int Stop();

  // Stores a request's parameters (`storeLocked` runs under the worker's lock) and
  // schedules a pass `delayMs` from now; -1 stores without scheduling. A request during
  // a pass abandons that pass. The worker event is reset until a pass of this or a
  // newer request completes.
  void Request(int delayMs, const std::function<void()>& storeLocked);
  // Sets the worker event without a pass (nothing to process, e.g. no preview).
  void SetNothingToDo();
  // Makes the worker leave the bitmaps alone: stores the parameters like Request(-1),
  // then waits until no pass runs. Returns at once when no worker runs. True when a
  // pass was due or running: the park took it away.
  bool Park(const std::function<void()>& storeLocked);
  // Waits until the worker event is set; returns at once when no worker runs.
  void WaitForEvent();

  bool Running() const;
  // A pass is under way (from taking its parameters until it returns).
  bool PassRunning() const;

 private:
  // The thread: the loop behind a barrier, so that nothing ends the host's process.
  void Main();
  void Loop();
  // One pass; an exception becomes its status.
  int RunPass(uint64_t passGeneration) noexcept;
  bool DueLocked() const;

  Clock clock_;
  ReprocessPass& pass_;      // not owned
  ReprocessWindow& window_;  // not owned
  WorkerWait& wait_;         // not owned

  mutable std::mutex mutex_;
  std::condition_variable changed_;  // wakes the worker's loop
  std::thread thread_;
  bool running_ = false;       // a thread was started and has not been stopped
  bool exited_ = false;        // the thread's loop has ended
  bool stopRequested_ = false; // sticky: only Start clears it
  bool passRunning_ = false;
  bool eventSet_ = false;
  bool scheduled_ = false;     // separate from the due tick: every tick value is a valid due tick
  uint32_t dueTick_ = 0;
  uint64_t generation_ = 0;    // counts requests and parks; a pass belongs to one
  int lastStatus_ = 0;
};

}  // namespace tanzelot::ui
