#pragma once
// Declarations of the device installer that mingw-w64's headers lack: the still-image
// interface class and the type of the driver-update function that newdev.dll exports.
#include <windows.h>

namespace tanzzurovo {

// GUID_DEVINTERFACE_IMAGE, {6BDD1FC6-810F-11D0-BEC7-08002BE2092F}.
inline constexpr GUID kImageInterfaceClass = {
    0x6BDD1FC6, 0x810F, 0x11D0, {0xBE, 0xC7, 0x08, 0x00, 0x2B, 0xE2, 0x09, 0x2F}};

// UpdateDriverForPlugAndPlayDevicesA(parent, hardware id, full INF path, flags, reboot).
using UpdateDriverForPlugAndPlayDevicesProc = BOOL(WINAPI*)(HWND, const char*, const char*, DWORD, BOOL*);
inline constexpr char kNewdevLibrary[] = "newdev.dll";
inline constexpr char kUpdateDriverFunction[] = "UpdateDriverForPlugAndPlayDevicesA";

// The update installs the INF's driver even when the device's driver is as new.
inline constexpr DWORD kInstallFlagForce = 0x00000001;

}  // namespace tanzzurovo
