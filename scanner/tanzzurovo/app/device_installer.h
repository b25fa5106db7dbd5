#pragma once
// What the installer's start of the utility needs from the device installation: whether
// the model's device is there, and its installation. The program uses the system's
// (SystemDeviceInstaller); tests of the flows give one that records the calls.
namespace tanzzurovo {

class DeviceInstaller {
 public:
  virtual ~DeviceInstaller() = default;
  // 0 present, 5 not installed, 1 or 2 when it cannot be told.
  virtual int FindInstalledDevice(const char* description) = 0;
  // 0, or the step that failed.
  virtual int InstallNetworkScanner(const char* infPath, const char* hardwareId) = 0;
};

DeviceInstaller& SystemDeviceInstaller();

}  // namespace tanzzurovo
