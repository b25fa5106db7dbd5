#pragma once
// Ends the test process when the guarded work hangs: a deadlock cannot be undone, and a
// test must stop by itself.
#include <windows.h>

#include <cstdio>
#include <thread>

#include "common/win/unique_handle.h"

namespace testbed {

class Watchdog {
 public:
  explicit Watchdog(DWORD limitMs) : done_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
    thread_ = std::thread([this, limitMs] {
      if (WaitForSingleObject(done_.get(), limitMs) != WAIT_OBJECT_0) {
        std::fprintf(stderr, "hung: not done within %lu ms\n", limitMs);
        std::fflush(stderr);
        ExitProcess(3);
      }
    });
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;
  ~Watchdog() {
    SetEvent(done_.get());
    thread_.join();
  }

 private:
  tanz::UniqueKernelHandle done_;
  std::thread thread_;
};

}  // namespace testbed
