/*
 * Puts an abstract interface between the device installer and Windows, with one implementation
 * that calls the system. The calls build on each other: the INF gives the class, a set is created
 * for that class, a device is added to the set, given its hardware id and registered, and the
 * driver update then finds it by that id. Sets and modules are plain handles, so each one obtained
 * needs its release call on every path, failures included.
 */
#pragma once
// The Setup API and driver-update calls of the device installer, one method per call,
// with the same arguments. The installer makes every such call through a SetupApi, so a
// test can wrap the real one and make a chosen call fail.
#include <windows.h>
#include <setupapi.h>

#include "scanner/tanzzurovo/install/setup_declarations_win.h"

namespace tanzzurovo {

// Every method is const and takes its handles as arguments, so an implementation can be passed by
// const reference and needs no state of its own. A wrapper for tests overrides the one call it
// wants to fail and forwards the others.
class SetupApi {
 public:
  virtual ~SetupApi() = default;

  // SetupDiGetClassDevsA
  virtual HDEVINFO GetClassDevs(const GUID* classGuid, const char* enumerator, HWND parent, DWORD flags) const = 0;
  // SetupDiEnumDeviceInfo
  virtual BOOL EnumDeviceInfo(HDEVINFO set, DWORD index, SP_DEVINFO_DATA* device) const = 0;
  // SetupDiGetDeviceRegistryPropertyA
  virtual BOOL GetDeviceRegistryProperty(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD property, DWORD* dataType,
                                         BYTE* buffer, DWORD bufferSize, DWORD* requiredSize) const = 0;
  // SetupDiSetDeviceRegistryPropertyA
  virtual BOOL SetDeviceRegistryProperty(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD property, const BYTE* buffer,
                                         DWORD bufferSize) const = 0;
  // SetupDiGetINFClassA
  virtual BOOL GetInfClass(const char* infPath, GUID* classGuid, char* className, DWORD classNameSize,
                           DWORD* requiredSize) const = 0;
  // SetupDiCreateDeviceInfoList
  virtual HDEVINFO CreateDeviceInfoList(const GUID* classGuid, HWND parent) const = 0;
  // SetupDiCreateDeviceInfoA
  virtual BOOL CreateDeviceInfo(HDEVINFO set, const char* deviceName, const GUID* classGuid, const char* description,
                                HWND parent, DWORD flags, SP_DEVINFO_DATA* device) const = 0;
  // SetupDiCallClassInstaller
  virtual BOOL CallClassInstaller(DI_FUNCTION function, HDEVINFO set, SP_DEVINFO_DATA* device) const = 0;
  // SetupDiDestroyDeviceInfoList
  virtual BOOL DestroyDeviceInfoList(HDEVINFO set) const = 0;

  // LoadLibraryA, GetProcAddress and FreeLibrary of the driver-update library.
  virtual HMODULE LoadLibraryA(const char* path) const = 0;
  // Null when the library lacks the function. The result has a generic type and must be cast to
  // the function's real type before UpdateDriverForPlugAndPlayDevicesA can take it.
  virtual FARPROC GetProcAddress(HMODULE module, const char* name) const = 0;
  // Call it only after the last use of a function found in the module, since unloading the library
  // leaves such pointers dangling.
  virtual BOOL FreeLibrary(HMODULE module) const = 0;
  // The UpdateDriverForPlugAndPlayDevicesA that GetProcAddress found.
  virtual BOOL UpdateDriverForPlugAndPlayDevicesA(UpdateDriverForPlugAndPlayDevicesProc update, HWND parent,
                                                 const char* hardwareId, const char* infPath, DWORD flags,
                                                 BOOL* rebootRequired) const = 0;
};

// The system's calls.
class RealSetupApi final : public SetupApi {
 public:
  HDEVINFO GetClassDevs(const GUID* classGuid, const char* enumerator, HWND parent, DWORD flags) const override;
  // The caller sets device->cbSize before the call. Indexes start at 0, and FALSE with
  // ERROR_NO_MORE_ITEMS marks the end of the list rather than a failure.
  BOOL EnumDeviceInfo(HDEVINFO set, DWORD index, SP_DEVINFO_DATA* device) const override;
  // A buffer that is too small gives FALSE with ERROR_INSUFFICIENT_BUFFER, and requiredSize then
  // tells the bytes needed.
  BOOL GetDeviceRegistryProperty(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD property, DWORD* dataType, BYTE* buffer,
                                 DWORD bufferSize, DWORD* requiredSize) const override;
  BOOL SetDeviceRegistryProperty(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD property, const BYTE* buffer,
                                 DWORD bufferSize) const override;
  BOOL GetInfClass(const char* infPath, GUID* classGuid, char* className, DWORD classNameSize,
                   DWORD* requiredSize) const override;
  HDEVINFO CreateDeviceInfoList(const GUID* classGuid, HWND parent) const override;
  BOOL CreateDeviceInfo(HDEVINFO set, const char* deviceName, const GUID* classGuid, const char* description,
                        HWND parent, DWORD flags, SP_DEVINFO_DATA* device) const override;
  BOOL CallClassInstaller(DI_FUNCTION function, HDEVINFO set, SP_DEVINFO_DATA* device) const override;
  BOOL DestroyDeviceInfoList(HDEVINFO set) const override;
  HMODULE LoadLibraryA(const char* path) const override;
  FARPROC GetProcAddress(HMODULE module, const char* name) const override;
  BOOL FreeLibrary(HMODULE module) const override;
  BOOL UpdateDriverForPlugAndPlayDevicesA(UpdateDriverForPlugAndPlayDevicesProc update, HWND parent,
                                         const char* hardwareId, const char* infPath, DWORD flags,
                                         BOOL* rebootRequired) const override;
};

}  // namespace tanzzurovo
