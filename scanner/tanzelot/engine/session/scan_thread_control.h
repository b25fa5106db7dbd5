#pragma once
// One scan thread per transfer: it opens a scan stage on the session, scans each page
// the host's thread asks for and hands the output lines over one at a time. The host's
// thread keeps its messages flowing while it waits for a line.
//
// Lock order: the engine's dispatcher lock (held by every caller on the host's thread)
// comes first, then the scanner access (held by the host's side for the transfer), then
// this block's lock, and the scanner's own lock last; the block's lock is never held
// while the scanner is used or a message is dispatched, and the scan thread takes
// neither the dispatcher lock nor the scanner access.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "scanner/tanzelot/engine/params/scan_parameters.h"
#include "scanner/tanzelot/engine/session/hand_over_spin.h"

namespace tanzelot {

struct ScanSession;

// The host's message pump, one message per call. The owner is the engine whose event
// callback sees each message first.
enum class PumpResult { kNone, kHandled, kQuit };
using HostMessagePump = PumpResult (*)(void* owner);
// Installed by the Windows side; without one, waits do not pump.
void SetHostMessagePump(HostMessagePump pump);
// The installed pump; null when none is.
HostMessagePump CurrentHostMessagePump();

namespace thread_state {
constexpr int kRunning = 1;
constexpr int kPageRequested = 2;
constexpr int kWaitingForLine = 3;
constexpr int kPageEnded = 4;
constexpr int kIdle = 5;
}  // namespace thread_state

class ScanThreadControl {
 public:
  ScanThreadControl() = default;
  ~ScanThreadControl();  // stops a thread that is still running
  ScanThreadControl(const ScanThreadControl&) = delete;
  ScanThreadControl& operator=(const ScanThreadControl&) = delete;

  // Starts the thread on `session` with `record`; returns when the thread runs or has
  // already ended. 3 when a thread was still present (it is stopped first); the stage's
  // failure when it could not be opened (the thread is then gone, and started() false).
  int StartScanThread(void* owner, ScanSession* session, const ScanParameters& record);
  // Asks for the next page with `record`, after the previous page has finished on the
  // thread (a page the host did not end is cancelled). Without a running thread: its
  // last failure, or 3.
  int RequestScanPage(const ScanParameters& record);
  // Waits (pumping the host's messages) for one line of `bytes` bytes into `buffer`.
  // 0 with a line; the page's failure, or 3, without one.
  int WaitScanLine(uint8_t* buffer, size_t bytes);
  // Ends the page with `code` (0 done, 11 cancelled, other failure) and waits for the
  // device's end of page. A non-zero code is returned as given and ends the thread;
  // with 0, the page's failure or the device's end-of-page status.
  int EndScanPage(int code);
  // Ends the thread and returns its exit code (the status of its last step); harmless,
  // and the same answer, when none runs.
  int StopScanThread();
  // The thread sends a status query between pages.
  void RequestKeepAlive();

  int state() const;
  bool aborted() const;
  bool started() const;            // from StartScanThread to StopScanThread
  int remainingPages() const;
  void setRemainingPages(int pages);  // CAP_XFERCOUNT when the transfer becomes ready; -1 no limit
  void ResetForOpen();                // stops a leftover thread; idle, flags clear, remaining pages -1
  const ScanParameters& params() const;

 private:
  using Lock = std::unique_lock<std::mutex>;

  void ThreadMain();
  void Serve();
  // After an exception left the thread's work: the page and the thread end with
  // `failure`, as after a failed step.
  void EndAfterException(int failure) noexcept;
  void ServePage(Lock& lock, std::vector<uint8_t>& line);
  // Waits under `lock` until `done()`, offering the host's messages meanwhile (the lock
  // is left while a message is dispatched).
  template <class Done>
  void WaitPumping(Lock& lock, Done done, bool pump = true);
  // Joins the thread and makes the block idle; `pump` is off in the destructor, when
  // the owner may already be half gone.
  int Stop(bool pump);
  bool PageWanted(uint64_t generation) const {
    return running_ && pageRequested_ && pageGeneration_ == generation;
  }
  bool PageInFlight(uint64_t generation) const {
    return servedGeneration_ == generation && finishedGeneration_ != generation && !threadEnded_;
  }
  // Announces a change of the fields below (under the lock).
  void Announce();
  // Waits under `lock` for the next announcement: leaves the lock for a spin as long as
  // `spin` says, then, when the spin did not see it, calls `sleep` (a wait on changed_,
  // which may also end without one). Tells `spin` when the announcement came.
  template <class Sleep>
  void AwaitChange(Lock& lock, HandOverSpin& spin, Sleep sleep);
  void CountPageDown();
  void WithdrawLineWanted();

  mutable std::mutex mutex_;
  std::condition_variable changed_;  // every change of the fields below is announced
  std::atomic<uint64_t> changes_{0}; // counts the announcements, for the short spins
  HandOverSpin hostSpin_;            // host's thread only
  HandOverSpin threadSpin_;          // scan thread only
  std::thread thread_;               // touched by the host's thread only
  void* owner_ = nullptr;            // not owned
  // When the host's waits next look at its message queue (host's thread only).
  std::chrono::steady_clock::time_point nextPump_{};
  ScanSession* session_ = nullptr;   // not owned
  ScanParameters params_{};

  int state_ = thread_state::kIdle;
  bool aborted_ = false;
  bool started_ = false;
  int remainingPages_ = -1;
  bool keepAliveRequest_ = false;

  uint64_t threadSerial_ = 0;  // counts thread starts
  bool running_ = false;       // the stage is open and the thread serves requests
  bool stopRequested_ = false; // the thread is to end, even before it runs
  bool threadEnded_ = true;    // the thread function of threadSerial_ has returned
  int result_ = 0;             // status of the thread's last step
  int exitCode_ = 0;           // of the last thread that was stopped

  // Pages are numbered so that the end of one page is never taken for the next.
  uint64_t pageGeneration_ = 0;      // the page the host asked for last
  bool pageRequested_ = false;       // that page is to be scanned or is being scanned
  uint64_t servedGeneration_ = 0;    // the page the thread took up last
  uint64_t finishedGeneration_ = 0;  // the page the thread finished last
  uint64_t abandonedGeneration_ = 0; // a page the host left without ending it
  int pageFailure_ = 0;              // start or line failure of the served page
  int pageEndResult_ = 0;            // EndScan's result of the finished page

  // The host's buffer for the next line; only written under the lock, and only while
  // it is still the one wanted.
  uint8_t* lineBuffer_ = nullptr;
  size_t lineBytes_ = 0;
  uint64_t lineGeneration_ = 0;
  uint64_t lineSerial_ = 0;     // counts the host's waits
  uint64_t readySerial_ = 0;    // the wait whose line has been written
};

}  // namespace tanzelot
