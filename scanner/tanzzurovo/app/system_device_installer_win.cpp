/*
 * Forwards the device installer interface to the free functions that drive the Windows set-up API.
 */
#include "scanner/tanzzurovo/app/device_installer.h"
#include "scanner/tanzzurovo/install/network_scanner_installer_win.h"

namespace tanzzurovo {
namespace {

class SystemInstaller : public DeviceInstaller {
 public:
  // The namespace qualifier is needed: the bare name would find this member and recurse.
  int FindInstalledDevice(const char* description) override { return tanzzurovo::FindInstalledDevice(description); }
  int InstallNetworkScanner(const char* infPath, const char* hardwareId) override {
    return tanzzurovo::InstallNetworkScanner(infPath, hardwareId);
  }
};

}  // namespace

DeviceInstaller& SystemDeviceInstaller() {
  static SystemInstaller installer;
  return installer;
}

}  // namespace tanzzurovo
