#include "uninstall/platform/spooler_control.h"

namespace uninstall {
namespace {

// A tenth of the service's own hint, between 10 ms and 1 s, as service programs are
// expected to report progress.
std::uint32_t PollInterval(const ServiceStatus& status) {
  std::uint32_t ms = status.waitHintMs / 10;
  if (ms < 10) ms = 10;
  if (ms > 1000) ms = 1000;
  return ms;
}

// Polls until the state is wanted. False on a query error, when the limit is spent, or
// (waiting for a start) when the service has stopped again.
bool WaitForState(ServiceControl& control, std::uint32_t wanted, ServiceStatus status, std::uint32_t* spentMs,
                  std::uint32_t limitMs) {
  for (;;) {
    if (status.state == wanted) return true;
    if (wanted == service::kRunning && status.state == service::kStopped) return false;
    if (*spentMs >= limitMs) return false;
    const std::uint32_t ms = PollInterval(status);
    control.Pause(ms);
    *spentMs += ms;
    if (control.Query(&status) != 0) return false;
  }
}

}  // namespace

bool StopSpooler(ServiceControl& control, std::uint32_t limitMs) {
  if (control.Open() != 0) return false;
  ServiceStatus status;
  const std::uint32_t error = control.Stop(&status);
  if (error == service::kErrorNotActive) return true;
  if (error != 0) return false;
  std::uint32_t spent = 0;
  return WaitForState(control, service::kStopped, status, &spent, limitMs);
}

bool StartSpooler(ServiceControl& control, std::uint32_t limitMs) {
  if (control.Open() != 0) return false;
  std::uint32_t spent = 0;
  for (;;) {
    const std::uint32_t error = control.Start();
    if (error != 0 && error != service::kErrorAlreadyRunning) return false;
    ServiceStatus status;
    if (control.Query(&status) != 0) return false;
    const bool stillStopping =
        status.state == service::kStopPending || (error != 0 && status.state == service::kStopped);
    if (!stillStopping) return WaitForState(control, service::kRunning, status, &spent, limitMs);
    // Refused while the last stop was under way: ask again once the service has stopped.
    if (!WaitForState(control, service::kStopped, status, &spent, limitMs)) return false;
    if (spent >= limitMs) return false;
    control.Pause(PollInterval(status));
    spent += PollInterval(status);
  }
}

}  // namespace uninstall
