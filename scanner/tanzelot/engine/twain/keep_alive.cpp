#include "scanner/tanzelot/engine/twain/keep_alive.h"

#include <atomic>
#include <chrono>

#include "scanner/tanzelot/engine/scanner/base_scanner.h"
#include "scanner/tanzelot/engine/session/scan_session.h"
#include "scanner/tanzelot/engine/status/exception_status.h"
#include "scanner/tanzelot/engine/status/status_codes.h"
#include "scanner/tanzelot/engine/twain/devuvez.h"
#include "scanner/tanzelot/engine/twain/dispatcher_lock.h"
#include "scanner/tanzelot/engine/twain/scanner_access_lock.h"
#include "scanner/tanzelot/engine/twain/tick_count.h"

namespace tanzelot {
namespace {

constexpr uint32_t kDefaultIdleMs = 10000;
constexpr auto kPollInterval = std::chrono::milliseconds(300);
std::atomic<uint32_t> g_idleMs{kDefaultIdleMs};

bool QuietFor(uint32_t since, uint32_t now) { return TicksSince(since, now) > static_cast<int32_t>(KeepAliveIdleMs()); }

}  // namespace

void SetKeepAliveIdleMs(uint32_t ms) { g_idleMs = ms; }
uint32_t KeepAliveIdleMs() { return g_idleMs; }

int KeepAliveThread::Start(DeVuvez* engine) {
  Stop();
  {
    std::lock_guard<std::mutex> hold(mutex_);
    stop_ = false;
    exitStatus_ = status::kOk;
    quietSince_ = TickCountMs();
  }
  try {
    thread_ = std::thread(&KeepAliveThread::Run, this, engine);
  } catch (...) {
    // No resources for a thread, or no memory for its start.
    return status::kNoMemory;
  }
  return status::kOk;
}

void KeepAliveThread::Stop() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  // A query already holding the scanner is cut off; one that takes it after this sees
  // the stop request first (it looks after taking the scanner).
  TheScannerAccess().Interrupt(ScannerHolder::kKeepAlive);
  thread_.join();
}

uint32_t KeepAliveThread::queriesSent() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return queries_;
}

int KeepAliveThread::exitStatus() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return exitStatus_;
}

bool KeepAliveThread::stopRequested() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return stop_;
}

// The thread body: nothing may escape it into the host's process.
void KeepAliveThread::Run(DeVuvez* engine) {
  try {
    Loop(engine);
  } catch (...) {
    const int failure = StatusOfCurrentException();
    std::lock_guard<std::mutex> hold(mutex_);
    exitStatus_ = failure;
  }
}

// Waits on the stop request between looks.
void KeepAliveThread::Loop(DeVuvez* engine) {
  std::unique_lock<std::mutex> guard(mutex_);
  while (!wake_.wait_for(guard, kPollInterval, [this] { return stop_; })) {
    const uint32_t quietSince = quietSince_;
    guard.unlock();
    const uint32_t now = TickCountMs();
    const bool queried = QuietFor(quietSince, now) && QueryWhenQuiet(engine);
    guard.lock();
    if (queried) ++queries_;
  }
}

// Only ever tries the dispatcher lock and the scanner access: a close that holds either
// (even re-entrantly) and stops this thread cannot deadlock with it. The scanner is
// taken under the dispatcher lock, which is let go before the query waits on the
// device, so the host's triplets go on meanwhile; those that need the scanner wait for
// the query a short while and then cut it off. The session stays valid throughout: only
// the close destroys it, after joining this thread.
bool KeepAliveThread::QueryWhenQuiet(DeVuvez* engine) {
  ScanSession* session = nullptr;
  std::recursive_mutex& dispatcher = DispatcherLock();
  if (!dispatcher.try_lock()) return false;
  std::unique_lock<std::recursive_mutex> holdDispatcher(dispatcher, std::adopt_lock);
  if (!QuietFor(engine->lastTripletTick, TickCountMs())) return false;
  session = engine->session;
  if (session == nullptr || session->scanner == nullptr) return false;
  // Released on every way out.
  ScannerHoldIfAcquired scanner(ScannerHolder::kKeepAlive,
                                TheScannerAccess().TryAcquire(ScannerHolder::kKeepAlive, session->scanner));
  holdDispatcher.unlock();
  bool queried = false;
  // A stop that came before the scanner was taken is not cut off: it is seen here.
  if (scanner.held() && !stopRequested()) {
    SessionQuery(session, query::kKeepAlive, nullptr, 0);
    queried = true;
  }
  // A busy scanner (a transfer or a preview) restarts the quiet period, as a query does.
  std::lock_guard<std::mutex> hold(mutex_);
  quietSince_ = TickCountMs();
  return queried;
}

}  // namespace tanzelot
