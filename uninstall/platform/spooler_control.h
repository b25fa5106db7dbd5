#pragma once
// Stops and starts the print spooler service through the service control manager and
// waits, bounded, until it has really stopped or started: a start asked while the service
// is still stopping is refused (1056) and would leave it stopped.
#include <cstdint>

namespace uninstall {

// The service states and errors of the service control manager (their Windows values).
namespace service {
constexpr std::uint32_t kStopped = 1;
constexpr std::uint32_t kStartPending = 2;
constexpr std::uint32_t kStopPending = 3;
constexpr std::uint32_t kRunning = 4;
constexpr std::uint32_t kErrorAlreadyRunning = 1056;
constexpr std::uint32_t kErrorNotActive = 1062;
}  // namespace service

struct ServiceStatus {
  std::uint32_t state = 0;
  std::uint32_t waitHintMs = 0;
};

// The calls on one service ("Spooler"); each returns 0 on success or the error code.
class ServiceControl {
 public:
  virtual ~ServiceControl() = default;
  virtual std::uint32_t Open() = 0;
  virtual std::uint32_t Stop(ServiceStatus* status) = 0;
  virtual std::uint32_t Start() = 0;
  virtual std::uint32_t Query(ServiceStatus* status) = 0;
  // Waits between two state polls.
  virtual void Pause(std::uint32_t ms) = 0;
};

// How long a stop or a start may take in all before it counts as failed.
constexpr std::uint32_t kServiceWaitLimitMs = 60000;

// True when the service stopped (or was not running).
bool StopSpooler(ServiceControl& control, std::uint32_t limitMs = kServiceWaitLimitMs);
// True when the service runs; a start refused because the service is still stopping
// waits for it to stop and asks again.
bool StartSpooler(ServiceControl& control, std::uint32_t limitMs = kServiceWaitLimitMs);

}  // namespace uninstall
