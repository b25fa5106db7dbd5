#pragma once
// An engine that opens against a scanner of the test's own, with the keep-alive on a
// short quiet period, and serves a small page through the scan callback without a scan
// thread: for the tests of what crosses threads (the keep-alive, triplets from several
// threads, the module kept while open).
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>

#include "scanner/tanzelot/engine/scanner/base_scanner.h"
#include "scanner/tanzelot/engine/session/scan_session.h"
#include "scanner/tanzelot/engine/status/status_codes.h"
#include "scanner/tanzelot/engine/twain/device_capabilities.h"
#include "scanner/tanzelot/engine/twain/devuvez.h"
#include "scanner/tanzelot/engine/twain/keep_alive.h"
#include "testbed/native/fake_host_memory.h"

namespace enginetest {

using namespace twain;

// Every wait here is bounded only so that a hang ends the test.
constexpr auto kHangLimit = std::chrono::seconds(10);

// Polls `done` until it holds, at most the hang limit.
template <typename F>
bool Eventually(F done) {
  const auto end = std::chrono::steady_clock::now() + kHangLimit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// A scanner whose keep-alive query can be made to wait, as a silent device makes it,
// until it is cut off (or the hang limit passes), or to run out of memory. The feeder
// questions answer at once: a flatbed.
class DeviceScanner : public tanzelot::WqScanner_BaseScanner {
 public:
  int Query(int code, int, void* buffer, int size) override {
    std::unique_lock<std::mutex> lock(mutex_);
    if (code == tanzelot::query::kKeepAlive) {
      ++keepAliveQueries_;
      changed_.notify_all();
      if (throwOnKeepAlive) throw std::bad_alloc();
      if (silent) changed_.wait_for(lock, kHangLimit, [&] { return aborted_; });
    }
    // A cut-off exchange fails as a timed-out one does.
    if (aborted_) return tanzelot::status::kNotReady;
    if (buffer != nullptr && size >= 4) {
      const int32_t answer = code == 21 || code == 23 ? 1 : 0;
      std::memcpy(buffer, &answer, 4);
    }
    return 0;
  }
  void Abort() override {
    std::lock_guard<std::mutex> lock(mutex_);
    aborted_ = true;
    ++aborts_;
    changed_.notify_all();
  }
  void ClearAbort() override {
    std::lock_guard<std::mutex> lock(mutex_);
    aborted_ = false;
    ++clears_;
  }

  int keepAliveQueries() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return keepAliveQueries_;
  }
  int aborts() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return aborts_;
  }
  int clears() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return clears_;
  }

  bool silent = false;            // the keep-alive query waits until it is cut off
  bool throwOnKeepAlive = false;  // the keep-alive query runs out of memory

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  int keepAliveQueries_ = 0;
  int aborts_ = 0;
  int clears_ = 0;
  bool aborted_ = false;
};

inline TW_UINT16 TWAIN_CALL AcceptingDsm(TW_IDENTITY*, TW_IDENTITY*, TW_UINT32, TW_UINT16, TW_UINT16, TW_MEMREF) {
  return TWRC_SUCCESS;
}
inline DSMENTRYPROC LoadedDsm() { return AcceptingDsm; }

// The engine and its scanner side; OpenEngine below is the same as a test fixture.
struct EngineRig {
  static constexpr int kWidth = 8;
  static constexpr int kHeight = 4;  // one row per memory strip

  EngineRig() : engine(LoadedDsm) {
    tanzelot::SetKeepAliveIdleMs(20);
    engine.hostMemory = &memory;
    engine.userData = this;
    engine.eventCallback = [](void*, int, tanzelot::CallbackRecord*) { return 0; };
    engine.scanCallback = &EngineRig::OnScan;
    tanzelot::BuildDeviceCapabilities(engine, "Software\\Test");
    session.scanner = &scanner;
  }
  virtual ~EngineRig() {
    engine.CloseSource();
    tanzelot::SetKeepAliveIdleMs(10000);
  }
  EngineRig(const EngineRig&) = delete;
  EngineRig& operator=(const EngineRig&) = delete;

  // The scanner side: the session from open to close, and a gray page of kWidth x
  // kHeight whose rows are their row number.
  static int OnScan(void* user, int code, tanzelot::CallbackRecord* r) {
    auto* self = static_cast<EngineRig*>(user);
    namespace scan = tanzelot::scan;
    switch (code) {
      case scan::kOpenScanner:
        if (self->openFails) return tanzelot::status::kDeviceNoAnswer;
        self->engine.session = &self->session;
        return 0;
      case scan::kCloseScanner:
        self->engine.session = nullptr;
        return 0;
      case scan::kImageInfo: {
        const int32_t info[6] = {0, kWidth, kHeight, 8, 300, self->imageFlags};
        std::memcpy(r->output, info, sizeof(info));
        return 0;
      }
      case scan::kStartPage:
        self->row = 0;
        return 0;
      case scan::kReadLine:
        std::memset(r->output, self->row++, static_cast<size_t>(r->outputSize));
        return 0;
      default:
        return 0;
    }
  }

  uint16_t Send(uint32_t dg, uint16_t dat, uint16_t msg, void* data) {
    TW_IDENTITY host{};
    const uint16_t rc = engine.HandleTriplet(&host, dg, dat, msg, data);
    lastCondition = engine.lastConditionCode;
    return rc;
  }
  uint16_t Open() {
    TW_IDENTITY self{};
    self.Id = 9;
    return Send(DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &self);
  }
  uint16_t Close() { return Send(DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, nullptr); }
  uint16_t Enable() {
    TW_USERINTERFACE ui{0, 0, nullptr};
    return Send(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui);
  }
  uint16_t ProcessEvent() {
    int message = 0;
    TW_EVENT ev{&message, MSG_NULL};
    return Send(DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &ev);
  }
  uint16_t PendingGet(uint16_t* count) {
    TW_PENDINGXFERS pending{0x5555, 0};
    const uint16_t rc = Send(DG_CONTROL, DAT_PENDINGXFERS, MSG_GET, &pending);
    *count = pending.Count;
    return rc;
  }
  // One strip of a memory transfer into a host buffer of one padded row.
  uint16_t Strip() {
    TW_IMAGEMEMXFER xfer{};
    xfer.Memory.Flags = TWMF_APPOWNS | TWMF_POINTER;
    xfer.Memory.Length = sizeof(stripBuffer);
    xfer.Memory.TheMem = stripBuffer;
    return Send(DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &xfer);
  }
  // Runs `step` on a thread of its own, as a host that calls from several threads does.
  template <typename F>
  void OnOtherThread(F step) {
    std::thread other(step);
    other.join();
  }
  static double MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }

  FakeHostMemory memory;
  tanzelot::DeVuvez engine;
  DeviceScanner scanner;
  tanzelot::ScanSession session;
  bool openFails = false;
  int32_t imageFlags = 0;  // the page's orientation
  int row = 0;
  uint16_t lastCondition = 0;
  uint8_t stripBuffer[64] = {};
};

class OpenEngine : public ::testing::Test, public EngineRig {};

}  // namespace enginetest
