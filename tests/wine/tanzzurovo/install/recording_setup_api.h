#pragma once
// Stand-ins for the device installer's Setup API seam. RecordingSetupApi makes the real
// calls and keeps count of what must be given back (device information sets, loaded
// libraries) and of the libraries' paths; FailingSetupApi makes one chosen call fail as
// the system would, with an error that is not one of the expected answers.
#include <windows.h>
#include <setupapi.h>

#include <string>
#include <vector>

#include "scanner/tanzzurovo/install/setup_api_win.h"

namespace tanzzurovo::test {

class RecordingSetupApi : public SetupApi {
 public:
  HDEVINFO GetClassDevs(const GUID* classGuid, const char* enumerator, HWND parent, DWORD flags) const override;
  BOOL EnumDeviceInfo(HDEVINFO set, DWORD index, SP_DEVINFO_DATA* device) const override;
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

  // Sets made and not destroyed, libraries loaded and not freed.
  int OpenSets() const { return openSets_; }
  int LoadedLibraries() const { return loadedLibraries_; }
  const std::vector<std::string>& LibraryPaths() const { return libraryPaths_; }
  int DriverUpdates() const { return driverUpdates_; }

 protected:
  RealSetupApi real_;

 private:
  mutable int openSets_ = 0;
  mutable int loadedLibraries_ = 0;
  mutable int driverUpdates_ = 0;
  mutable std::vector<std::string> libraryPaths_;
};

// The calls FailingSetupApi can make fail.
enum class Call {
  kGetClassDevs,
  kEnumDeviceInfo,
  kGetDeviceDescription,  // GetDeviceRegistryProperty of SPDRP_DEVICEDESC
  kGetDriver,             // GetDeviceRegistryProperty of SPDRP_DRIVER
  kSetHardwareId,
  kGetInfClass,
  kCreateDeviceInfoList,
  kCreateDeviceInfo,
  kRegisterDevice,        // CallClassInstaller with DIF_REGISTERDEVICE
  kLoadLibrary,
  kGetProcAddress,
  kUpdateDriver,
};
const char* CallName(Call call);

class FailingSetupApi : public RecordingSetupApi {
 public:
  explicit FailingSetupApi(Call failing) : failing_(failing) {}

  HDEVINFO GetClassDevs(const GUID* classGuid, const char* enumerator, HWND parent, DWORD flags) const override;
  BOOL EnumDeviceInfo(HDEVINFO set, DWORD index, SP_DEVINFO_DATA* device) const override;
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
  HMODULE LoadLibraryA(const char* path) const override;
  FARPROC GetProcAddress(HMODULE module, const char* name) const override;
  BOOL UpdateDriverForPlugAndPlayDevicesA(UpdateDriverForPlugAndPlayDevicesProc update, HWND parent,
                                          const char* hardwareId, const char* infPath, DWORD flags,
                                          BOOL* rebootRequired) const override;

 private:
  bool Fails(Call call) const;
  Call failing_;
};

// Deletes a file once the device has been registered, as if the INF went away meanwhile.
class InfVanishingSetupApi : public RecordingSetupApi {
 public:
  explicit InfVanishingSetupApi(std::string infPath) : infPath_(std::move(infPath)) {}
  BOOL CallClassInstaller(DI_FUNCTION function, HDEVINFO set, SP_DEVINFO_DATA* device) const override;

 private:
  std::string infPath_;
};

// Answers for every device's description with the bytes of `stored`, as a registry
// value would hold them: `terminated` says whether a NUL follows. With
// `sizeQueryError`, the size query fails with that error (and still reports the size),
// while reading the value would succeed.
class StoredDescriptionSetupApi : public RecordingSetupApi {
 public:
  StoredDescriptionSetupApi(std::string stored, bool terminated, DWORD sizeQueryError)
      : stored_(std::move(stored)), terminated_(terminated), sizeQueryError_(sizeQueryError) {}
  BOOL GetDeviceRegistryProperty(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD property, DWORD* dataType, BYTE* buffer,
                                 DWORD bufferSize, DWORD* requiredSize) const override;

 private:
  std::string stored_;
  bool terminated_;
  DWORD sizeQueryError_;
};

}  // namespace tanzzurovo::test
