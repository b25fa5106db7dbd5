#pragma once
// The print spooler service through the real service control manager.
#include <windows.h>

#include "uninstall/platform/spooler_control.h"
#include "uninstall/platform/win_handles_win.h"

namespace uninstall {

class SystemServiceControl : public ServiceControl {
 public:
  explicit SystemServiceControl(const char* serviceName = "Spooler") : name_(serviceName) {}
  std::uint32_t Open() override;
  std::uint32_t Stop(ServiceStatus* status) override;
  std::uint32_t Start() override;
  std::uint32_t Query(ServiceStatus* status) override;
  void Pause(std::uint32_t ms) override { Sleep(ms); }

 private:
  const char* name_;
  UniqueServiceHandle manager_;
  UniqueServiceHandle service_;
};

// Stop and start of the real Spooler service, each waiting until it is done.
bool StopSpooler();
bool StartSpooler();

// Windows 95's spooler window: WM_CLOSE, then one second for it to go. 1 when there was
// such a window.
int CloseSpoolerWindow();

}  // namespace uninstall
