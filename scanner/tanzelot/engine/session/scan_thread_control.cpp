#include "scanner/tanzelot/engine/session/scan_thread_control.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <new>

#include "scanner/tanzelot/engine/scanner/base_scanner.h"
#include "scanner/tanzelot/engine/session/scan_session.h"
#include "scanner/tanzelot/engine/stages/scan_type.h"
#include "scanner/tanzelot/engine/stages/stage_line_bytes.h"
#include "scanner/tanzelot/engine/status/exception_status.h"
#include "scanner/tanzelot/engine/status/status_codes.h"

namespace tanzelot {
namespace {

std::atomic<HostMessagePump> g_pump{nullptr};

// The host's waits look at its message queue at most this often (and drain it then).
// A line is usually ready within microseconds, while a look at the queue costs a
// system call and under some systems far more (a window's pending drawing flushed
// with it): looking once per line made the queue, not the scan, the cost of a page.
// The thread's news wakes a wait at once; the progress dialog and the host's windows
// still get their messages within this interval.
constexpr auto kPumpInterval = std::chrono::milliseconds(10);
// The device is given this long after a keep-alive query before the next request.
constexpr auto kKeepAlivePause = std::chrono::milliseconds(300);

}  // namespace

void SetHostMessagePump(HostMessagePump pump) { g_pump.store(pump); }
HostMessagePump CurrentHostMessagePump() { return g_pump.load(); }

ScanThreadControl::~ScanThreadControl() { Stop(false); }

void ScanThreadControl::Announce() {
  changes_.fetch_add(1, std::memory_order_release);
  changed_.notify_all();
}

template <class Sleep>
void ScanThreadControl::AwaitChange(Lock& lock, HandOverSpin& spin, Sleep sleep) {
  const uint64_t seen = changes_.load(std::memory_order_relaxed);
  const auto start = std::chrono::steady_clock::now();
  lock.unlock();
  const auto until = start + spin.Limit();
  bool changed = false;
  for (int i = 1; !changed; ++i) {
    changed = changes_.load(std::memory_order_acquire) != seen;
    if (!changed && i % 64 == 0) {
      if (std::chrono::steady_clock::now() >= until) break;
      std::this_thread::yield();
    }
  }
  lock.lock();
  if (changed) {
    spin.Seen();
    return;
  }
  spin.Missed();
  // Every change is announced under the lock: with none since `seen`, a wait that
  // starts now cannot miss the next one.
  if (changes_.load(std::memory_order_relaxed) == seen) sleep();
  if (changes_.load(std::memory_order_relaxed) != seen) spin.CameAfter(std::chrono::steady_clock::now() - start);
}

template <class Done>
void ScanThreadControl::WaitPumping(Lock& lock, Done done, bool pump) {
  HostMessagePump messages = pump ? g_pump.load() : nullptr;
  while (!done()) {
    if (messages == nullptr) {
      AwaitChange(lock, hostSpin_, [&] { changed_.wait(lock); });
      continue;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now < nextPump_) {
      AwaitChange(lock, hostSpin_, [&] { changed_.wait_until(lock, nextPump_); });
      continue;
    }
    void* const owner = owner_;
    lock.unlock();
    const PumpResult pumped = messages(owner);
    lock.lock();
    if (pumped == PumpResult::kQuit) {
      messages = nullptr;  // the quit message is back in the queue: pumping again would only see it
    } else if (pumped == PumpResult::kNone) {
      nextPump_ = now + kPumpInterval;  // the queue is empty: the next look after the interval
    }
  }
}

int ScanThreadControl::StartScanThread(void* owner, ScanSession* session, const ScanParameters& record) {
  Lock lock(mutex_);
  if (thread_.joinable()) {
    // A thread of an earlier transfer: no lines will come from it for this one.
    lock.unlock();
    Stop(true);
    return status::kWrongState;
  }
  if (session == nullptr) return status::kBadArgument;

  owner_ = owner;
  session_ = session;
  params_ = record;
  started_ = true;
  aborted_ = false;
  running_ = false;
  stopRequested_ = false;
  keepAliveRequest_ = false;
  pageRequested_ = false;
  lineBuffer_ = nullptr;
  result_ = status::kOk;
  exitCode_ = status::kOk;
  threadEnded_ = false;
  const uint64_t serial = ++threadSerial_;
  try {
    thread_ = std::thread(&ScanThreadControl::ThreadMain, this);
  } catch (...) {
    // No thread (no resources for one, or no memory for its start): nothing was started.
    started_ = false;
    threadEnded_ = true;
    state_ = thread_state::kIdle;
    return status::kNoMemory;
  }

  // The thread either opens its stage and runs, or ends with the stage's failure.
  WaitPumping(lock, [&] { return running_ || threadEnded_ || threadSerial_ != serial || !started_; });
  if (threadSerial_ != serial || !started_) return status::kWrongState;  // stopped from a message meanwhile
  if (!running_) {
    const int failure = result_ != status::kOk ? result_ : status::kWrongState;
    lock.unlock();
    Stop(false);
    return failure;
  }
  state_ = thread_state::kRunning;
  return status::kOk;
}

int ScanThreadControl::RequestScanPage(const ScanParameters& record) {
  Lock lock(mutex_);
  state_ = thread_state::kPageRequested;
  if (pageRequested_) {
    // The host left the page before without ending it: the device's page is cancelled.
    abandonedGeneration_ = pageGeneration_;
    pageRequested_ = false;
    WithdrawLineWanted();
    Announce();
  }
  // The previous page may still be finishing on the thread; its end must not be taken
  // for this one's.
  WaitPumping(lock, [&] { return !PageInFlight(pageGeneration_); });
  params_ = record;
  ++pageGeneration_;
  pageRequested_ = running_;
  Announce();
  if (pageRequested_) return status::kOk;
  return result_ != status::kOk ? result_ : status::kWrongState;
}

int ScanThreadControl::WaitScanLine(uint8_t* buffer, size_t bytes) {
  if (buffer == nullptr || bytes == 0) return status::kBadArgument;
  Lock lock(mutex_);
  state_ = thread_state::kWaitingForLine;
  const uint64_t generation = pageGeneration_;
  const uint64_t serial = ++lineSerial_;
  lineBuffer_ = buffer;
  lineBytes_ = bytes;
  lineGeneration_ = generation;
  Announce();

  WaitPumping(lock, [&] {
    return readySerial_ == serial || lineSerial_ != serial || lineBuffer_ == nullptr || !PageWanted(generation);
  });
  const bool gotLine = readySerial_ == serial;
  if (lineSerial_ == serial) lineBuffer_ = nullptr;
  if (gotLine) return status::kOk;

  if (servedGeneration_ == generation) {
    if (pageFailure_ != status::kOk) return pageFailure_;
    if (finishedGeneration_ == generation && pageEndResult_ != status::kOk) return pageEndResult_;
  }
  if (!running_ && result_ != status::kOk) return result_;
  return status::kWrongState;
}

int ScanThreadControl::EndScanPage(int code) {
  Lock lock(mutex_);
  const uint64_t generation = pageGeneration_;
  pageRequested_ = false;
  WithdrawLineWanted();
  if (code != status::kOk) {
    running_ = false;
    stopRequested_ = true;
    aborted_ = true;
  }
  if (state_ == thread_state::kPageRequested || state_ == thread_state::kWaitingForLine) {
    CountPageDown();
    state_ = thread_state::kPageEnded;
  }
  Announce();

  // The device's end of page can fail too; the host hears of it here.
  WaitPumping(lock, [&] { return !PageInFlight(generation); });
  if (code != status::kOk) return code;
  if (servedGeneration_ == generation) {
    if (pageFailure_ != status::kOk) return pageFailure_;
    if (finishedGeneration_ == generation) return pageEndResult_;
  }
  return status::kOk;
}

int ScanThreadControl::StopScanThread() { return Stop(true); }

int ScanThreadControl::Stop(bool pump) {
  Lock lock(mutex_);
  if (state_ == thread_state::kPageRequested || state_ == thread_state::kWaitingForLine) {
    pageRequested_ = false;
    aborted_ = true;
    CountPageDown();
    state_ = thread_state::kPageEnded;
  }
  running_ = false;
  stopRequested_ = true;
  WithdrawLineWanted();
  Announce();

  if (thread_.joinable()) {
    WaitPumping(lock, [&] { return threadEnded_; }, pump);
    if (thread_.joinable()) {  // not joined yet by a stop from a message
      std::thread ending = std::move(thread_);
      lock.unlock();
      ending.join();
      lock.lock();
      exitCode_ = result_;
    }
  }
  started_ = false;
  state_ = thread_state::kIdle;
  return exitCode_;
}

void ScanThreadControl::RequestKeepAlive() {
  Lock lock(mutex_);
  keepAliveRequest_ = true;
  Announce();
}

int ScanThreadControl::state() const {
  Lock lock(mutex_);
  return state_;
}

bool ScanThreadControl::aborted() const {
  Lock lock(mutex_);
  return aborted_;
}

bool ScanThreadControl::started() const {
  Lock lock(mutex_);
  return started_;
}

int ScanThreadControl::remainingPages() const {
  Lock lock(mutex_);
  return remainingPages_;
}

void ScanThreadControl::setRemainingPages(int pages) {
  Lock lock(mutex_);
  remainingPages_ = pages;
}

void ScanThreadControl::ResetForOpen() {
  bool threadLeft = false;
  {
    Lock lock(mutex_);
    threadLeft = thread_.joinable();
  }
  if (threadLeft) Stop(false);
  Lock lock(mutex_);
  state_ = thread_state::kIdle;
  aborted_ = false;
  started_ = false;
  pageRequested_ = false;
  keepAliveRequest_ = false;
  remainingPages_ = -1;
  lineBuffer_ = nullptr;
  result_ = status::kOk;
  exitCode_ = status::kOk;
}

const ScanParameters& ScanThreadControl::params() const { return params_; }

void ScanThreadControl::CountPageDown() {
  if (remainingPages_ > 0) --remainingPages_;
}

void ScanThreadControl::WithdrawLineWanted() { lineBuffer_ = nullptr; }

// The scan thread's body: nothing may escape it into the host's process. An exception
// ends the thread's work with its status, which the host's next wait then answers.
void ScanThreadControl::ThreadMain() {
  try {
    Serve();
  } catch (...) {
    EndAfterException(StatusOfCurrentException());
  }
}

void ScanThreadControl::EndAfterException(int failure) noexcept {
  Lock lock(mutex_);
  ScanSession* const session = session_;
  lock.unlock();
  // An open page is ended and the stage let go, so the scanner is left as after a failure.
  StatusOfStep([&] { return CloseScanStage(session); });
  lock.lock();
  result_ = failure;
  if (servedGeneration_ != finishedGeneration_) {
    pageFailure_ = failure;
    pageEndResult_ = failure;
    finishedGeneration_ = servedGeneration_;
  }
  pageRequested_ = false;
  running_ = false;
  threadEnded_ = true;
  Announce();
}

// The scan thread. It takes only this block's lock, and never while the scanner works.
void ScanThreadControl::Serve() {
  Lock lock(mutex_);
  ScanParameters record = params_;
  ScanSession* const session = session_;
  lock.unlock();
  const int opened = OpenScanStage(session, &record, scan_type::kType1);
  lock.lock();
  result_ = opened;

  if (opened == status::kOk) {
    // A stop that came while the stage was opening (from a message the host's wait
    // dispatched) must still end the thread.
    running_ = !stopRequested_;
    Announce();
    std::vector<uint8_t> line;
    auto pageWaiting = [&] { return pageRequested_ && servedGeneration_ != pageGeneration_; };
    while (running_) {
      if (pageWaiting()) {
        ServePage(lock, line);
      } else if (keepAliveRequest_) {
        // Only between pages: the device is never asked in the middle of one.
        lock.unlock();
        SessionQuery(session, query::kKeepAlive, nullptr, 0);
        lock.lock();
        changed_.wait_for(lock, kKeepAlivePause, [&] { return !running_; });
        keepAliveRequest_ = false;
      } else {
        changed_.wait(lock, [&] { return !running_ || keepAliveRequest_ || pageWaiting(); });
      }
    }
    lock.unlock();
    CloseScanStage(session);
    lock.lock();
  }
  pageRequested_ = false;
  running_ = false;
  threadEnded_ = true;
  Announce();
}

void ScanThreadControl::ServePage(Lock& lock, std::vector<uint8_t>& line) {
  const uint64_t generation = pageGeneration_;
  servedGeneration_ = generation;
  pageFailure_ = status::kOk;
  pageEndResult_ = status::kOk;
  ScanParameters page = params_;
  ScanSession* const session = session_;
  lock.unlock();

  int result = StartScanPage(session, &page);
  const bool pageOpen = result == status::kOk;
  const size_t bytes = pageOpen ? StageLineBytes(page.outWidth, page.outBits) : 0;
  if (pageOpen) {
    if (bytes == 0 && page.outHeight > 0) result = status::kBadArgument;
    try {
      line.resize(bytes);
    } catch (const std::bad_alloc&) {
      result = status::kNoMemory;
    }
  }
  lock.lock();
  result_ = result;
  pageFailure_ = result;

  // The thread reads into its own buffer; the host's buffer is written under the lock,
  // and only while that wait still wants it.
  for (int32_t y = 0; result == status::kOk && y < page.outHeight && PageWanted(generation); ++y) {
    lock.unlock();
    result = ReadScanLine(session, line.data());
    lock.lock();
    if (result != status::kOk) {
      result_ = result;
      pageFailure_ = result;
      break;
    }
    const auto lineWanted = [&] {
      return !PageWanted(generation) ||
             (lineBuffer_ != nullptr && lineGeneration_ == generation && readySerial_ != lineSerial_);
    };
    while (!lineWanted()) AwaitChange(lock, threadSpin_, [&] { changed_.wait(lock); });
    if (!PageWanted(generation)) break;
    std::memcpy(lineBuffer_, line.data(), std::min(lineBytes_, bytes));
    readySerial_ = lineSerial_;
    lineBuffer_ = nullptr;
    Announce();
  }

  if (pageOpen) {
    const bool cancelled = aborted_ || abandonedGeneration_ == generation;
    const int endCode = cancelled ? status::kCancelled : result_;
    lock.unlock();
    const int ended = FinishScanPage(session, endCode);
    lock.lock();
    result_ = ended;
    pageEndResult_ = ended;
  }
  finishedGeneration_ = generation;
  if (pageGeneration_ == generation) pageRequested_ = false;
  Announce();
}

}  // namespace tanzelot
