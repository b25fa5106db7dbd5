#include "scanner/tanzelot/engine/twain/keep_alive.h"

#include <atomic>
#include <chrono>
#include <system_error>

#include "scanner/tanzelot/engine/scanner/base_scanner.h"
#include "scanner/tanzelot/engine/session/scan_session.h"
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

}  // namespace

void SetKeepAliveIdleMs(uint32_t ms) { g_idleMs = ms; }
uint32_t KeepAliveIdleMs() { return g_idleMs; }

int KeepAliveThread::Start(DeVuvez* engine) {
  Stop();
  {
    std::lock_guard<std::mutex> hold(mutex_);
    stop_ = false;
  }
  try {
    thread_ = std::thread(&KeepAliveThread::Run, this, engine);
  } catch (const std::system_error&) {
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
  thread_.join();
}

uint32_t KeepAliveThread::queriesSent() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return queries_;
}

// Waits on the stop request between looks, and only ever tries the dispatcher lock and
// the scanner access lock: a close that holds either (even re-entrantly) and stops this
// thread cannot deadlock with it. A turn whose lock is busy is skipped; a busy scanner
// (a transfer or a preview) restarts the quiet period.
void KeepAliveThread::Run(DeVuvez* engine) {
  std::unique_lock<std::mutex> guard(mutex_);
  while (!wake_.wait_for(guard, kPollInterval, [this] { return stop_; })) {
    guard.unlock();
    bool queried = false;
    std::recursive_mutex& dispatcher = DispatcherLock();
    if (dispatcher.try_lock()) {
      std::lock_guard<std::recursive_mutex> holdDispatcher(dispatcher, std::adopt_lock);
      const uint32_t now = TickCountMs();
      if (TicksSince(engine->lastTripletTick, now) > static_cast<int32_t>(KeepAliveIdleMs())) {
        ScanSession* session = engine->session;
        if (session != nullptr && session->scanner != nullptr) {
          std::recursive_mutex& access = ScannerAccessLock();
          if (access.try_lock()) {
            std::lock_guard<std::recursive_mutex> holdAccess(access, std::adopt_lock);
            SessionQuery(session, query::kKeepAlive, nullptr, 0);
            queried = true;
          }
        }
        engine->lastTripletTick = TickCountMs();
      }
    }
    guard.lock();
    if (queried) ++queries_;
  }
}

}  // namespace tanzelot
