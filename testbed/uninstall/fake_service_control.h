#pragma once
// A service with scripted states for the spooler's stop and start: it stays STOP_PENDING
// or START_PENDING for a number of polls, may refuse to start, and answers a start asked
// while it is still stopping with 1056 as the real manager does. Pauses only add up.
#include <cstdint>
#include <string>

#include "uninstall/platform/spooler_control.h"

namespace uninstall::test {

class FakeServiceControl : public ServiceControl {
 public:
  std::uint32_t state = service::kRunning;
  int stopPendingPolls = 0;   // polls that still see STOP_PENDING after a stop
  int startPendingPolls = 0;  // polls that still see START_PENDING after a start
  std::uint32_t waitHintMs = 2000;
  std::uint32_t openError = 0;
  std::uint32_t startRefusal = 0;  // error of every start, 0 to start normally
  bool stopsOnItsOwn = false;      // a started service that stops again at once

  std::uint32_t pausedMs = 0;
  int starts = 0;
  std::string calls;  // one letter per call: O open, S stop, T start, Q query

  // The state after a stop was accepted elsewhere: STOP_PENDING for stopPendingPolls polls.
  void BeginStopping() {
    state = service::kStopPending;
    remaining_ = stopPendingPolls;
  }

  std::uint32_t Open() override {
    calls += 'O';
    return openError;
  }
  std::uint32_t Stop(ServiceStatus* status) override {
    calls += 'S';
    if (state == service::kStopped) return service::kErrorNotActive;
    state = service::kStopPending;
    remaining_ = stopPendingPolls;
    *status = Status();
    return 0;
  }
  std::uint32_t Start() override {
    calls += 'T';
    ++starts;
    if (startRefusal != 0) return startRefusal;
    if (state != service::kStopped) return service::kErrorAlreadyRunning;
    state = service::kStartPending;
    remaining_ = startPendingPolls;
    return 0;
  }
  std::uint32_t Query(ServiceStatus* status) override {
    calls += 'Q';
    if (state == service::kStopPending || state == service::kStartPending) {
      if (remaining_ > 0) {
        --remaining_;
      } else if (state == service::kStopPending) {
        state = service::kStopped;
      } else {
        state = stopsOnItsOwn ? service::kStopped : service::kRunning;
      }
    }
    *status = Status();
    return 0;
  }
  void Pause(std::uint32_t ms) override { pausedMs += ms; }

 private:
  ServiceStatus Status() const { return ServiceStatus{state, waitHintMs}; }
  int remaining_ = 0;
};

}  // namespace uninstall::test
