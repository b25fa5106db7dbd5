#pragma once
// A network device that never answers a connection request, for tests of the connect
// limit: its listener has no room in its queue, a connection of its own fills the queue,
// and nothing ever accepts, so the system drops every further request unanswered and a
// connect waits until the caller gives up (or the system does, minutes later).
#include <winsock2.h>
#include <windows.h>

#include <thread>

#include "scanner/tanzelot/engine/snmp/scoped_socket_win.h"
#include "common/win/scoped_kernel_handle.h"

namespace devwine {

class UnansweringDevice {
 public:
  // Listens on the device port of `ip` (a loopback address of the calling test).
  explicit UnansweringDevice(const char* ip);
  UnansweringDevice(const UnansweringDevice&) = delete;
  UnansweringDevice& operator=(const UnansweringDevice&) = delete;

  bool ok() const { return ok_; }
  // Takes the device away: a connect still waiting is refused at the system's next retry.
  void Stop();

 private:
  tanzelot::ScopedSocket listener_;
  tanzelot::ScopedSocket filler_;
  bool ok_ = false;
};

// Bounds a call that may wait on an unanswering device: if the call has not returned
// `boundMs` after the watchdog was made, the device is stopped, so a connect without a
// limit of its own ends within seconds instead of minutes and the test fails rather than
// hangs. Destroy the watchdog (or call Returned) as soon as the call has returned.
class ConnectWatchdog {
 public:
  ConnectWatchdog(UnansweringDevice* device, DWORD boundMs);
  ~ConnectWatchdog() { Returned(); }
  ConnectWatchdog(const ConnectWatchdog&) = delete;
  ConnectWatchdog& operator=(const ConnectWatchdog&) = delete;

  void Returned();
  // True when the bound passed and the device had to be stopped.
  bool fired() const { return fired_; }

 private:
  tanz::ScopedKernelHandle returned_;
  std::thread thread_;
  bool fired_ = false;
};

}  // namespace devwine
