#pragma once
// The network scanner has no Plug and Play parent that would announce it, so the
// utility creates a root-enumerated device for it and installs the driver package's INF
// on that device. Every Setup API call goes through SetupApi, so that tests can make a
// step fail that Wine always lets succeed.
#include <windows.h>

#include "scanner/tanzzurovo/install/setup_api_win.h"

namespace tanzzurovo {

// FindInstalledDevice's answers.
namespace findresult {
constexpr int kPresent = 0;       // a present device has the description
constexpr int kOutOfMemory = 1;
constexpr int kListFailed = 2;    // the device list cannot be had or enumerated
constexpr int kNotInstalled = 5;
}  // namespace findresult

// InstallNetworkScanner's answers: 0, or the step that failed.
namespace installresult {
constexpr int kInstalled = 0;
constexpr int kMissingInf = 2;             // also a path or hardware id of 260 characters or more
constexpr int kInfClassUnreadable = 3;
constexpr int kDeviceListFailed = 4;       // creating the set or listing the class's devices
constexpr int kDeviceNotCreated = 5;
constexpr int kHardwareIdNotSet = 6;
constexpr int kNotRegistered = 7;
constexpr int kDriverUpdateMissing = 8;    // newdev.dll or its function cannot be had
constexpr int kDriverUpdateFailed = 9;
constexpr int kNoDriverInstalled = 10;     // the update answered but the device has no driver
}  // namespace installresult

// Whether a present device of the still-image interface class has this description
// (letter case ignored).
int FindInstalledDevice(const SetupApi& api, const char* description);
int FindInstalledDevice(const char* description);

// Installs the INF's driver on the device with this hardware id: creates the device
// only when none with the id exists (present or not), and removes a device that is
// left without a driver.
int InstallNetworkScanner(const SetupApi& api, const char* infPath, const char* hardwareId);
int InstallNetworkScanner(const char* infPath, const char* hardwareId);

}  // namespace tanzzurovo
