/*
 * Passes each call, arguments unchanged, to one Windows function and returns its answer, so a
 * failure keeps the form that function gives it. Nothing is remembered between calls: whoever
 * obtained a device set or a module must release it through the matching method.
 */
#include "scanner/tanzzurovo/install/setup_api_win.h"

namespace tanzzurovo {

HDEVINFO RealSetupApi::GetClassDevs(const GUID* classGuid, const char* enumerator, HWND parent, DWORD flags) const {
  // Failure is INVALID_HANDLE_VALUE, not null, so a null test would miss it.
  return SetupDiGetClassDevsA(classGuid, enumerator, parent, flags);
}

BOOL RealSetupApi::EnumDeviceInfo(HDEVINFO set, DWORD index, SP_DEVINFO_DATA* device) const {
  return SetupDiEnumDeviceInfo(set, index, device);
}

BOOL RealSetupApi::GetDeviceRegistryProperty(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD property, DWORD* dataType,
                                             BYTE* buffer, DWORD bufferSize, DWORD* requiredSize) const {
  return SetupDiGetDeviceRegistryPropertyA(set, device, property, dataType, buffer, bufferSize, requiredSize);
}

BOOL RealSetupApi::SetDeviceRegistryProperty(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD property, const BYTE* buffer,
                                             DWORD bufferSize) const {
  // The size is in bytes and, for a multi-string such as the hardware id, takes in both closing
  // zeros: the id "AB" needs 4 bytes.
  return SetupDiSetDeviceRegistryPropertyA(set, device, property, buffer, bufferSize);
}

BOOL RealSetupApi::GetInfClass(const char* infPath, GUID* classGuid, char* className, DWORD classNameSize,
                               DWORD* requiredSize) const {
  return SetupDiGetINFClassA(infPath, classGuid, className, classNameSize, requiredSize);
}

HDEVINFO RealSetupApi::CreateDeviceInfoList(const GUID* classGuid, HWND parent) const {
  return SetupDiCreateDeviceInfoList(classGuid, parent);
}

BOOL RealSetupApi::CreateDeviceInfo(HDEVINFO set, const char* deviceName, const GUID* classGuid,
                                    const char* description, HWND parent, DWORD flags,
                                    SP_DEVINFO_DATA* device) const {
  return SetupDiCreateDeviceInfoA(set, deviceName, classGuid, description, parent, flags, device);
}

BOOL RealSetupApi::CallClassInstaller(DI_FUNCTION function, HDEVINFO set, SP_DEVINFO_DATA* device) const {
  // A device made by CreateDeviceInfo exists only in its set until DIF_REGISTERDEVICE passes
  // through here.
  return SetupDiCallClassInstaller(function, set, device);
}

// Frees the set in memory only; a device already registered from it stays installed.
BOOL RealSetupApi::DestroyDeviceInfoList(HDEVINFO set) const { return SetupDiDestroyDeviceInfoList(set); }

// The leading :: reaches the system's function; without it the name would find this method, which
// would call itself without end.
HMODULE RealSetupApi::LoadLibraryA(const char* path) const { return ::LoadLibraryA(path); }

FARPROC RealSetupApi::GetProcAddress(HMODULE module, const char* name) const {
  return ::GetProcAddress(module, name);
}

BOOL RealSetupApi::FreeLibrary(HMODULE module) const { return ::FreeLibrary(module); }

BOOL RealSetupApi::UpdateDriverForPlugAndPlayDevicesA(UpdateDriverForPlugAndPlayDevicesProc update, HWND parent,
                                                      const char* hardwareId, const char* infPath, DWORD flags,
                                                      BOOL* rebootRequired) const {
  // The pointer comes from GetProcAddress and must not be null.
  return update(parent, hardwareId, infPath, flags, rebootRequired);
}

}  // namespace tanzzurovo
