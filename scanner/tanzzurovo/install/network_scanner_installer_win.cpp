#include "scanner/tanzzurovo/install/network_scanner_installer_win.h"

#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "common/win/module_path.h"

namespace tanzzurovo {
namespace {

// The widths of the installer's text fields (characters, with the terminating NUL).
constexpr size_t kPathChars = MAX_PATH;
constexpr DWORD kClassNameChars = 32;

// Owns a device information set and destroys it through the seam that made it.
class DeviceInfoSet {
 public:
  DeviceInfoSet(const SetupApi& api, HDEVINFO set) : api_(api), set_(set) {}
  ~DeviceInfoSet() {
    if (set_ != INVALID_HANDLE_VALUE) api_.DestroyDeviceInfoList(set_);
  }
  DeviceInfoSet(const DeviceInfoSet&) = delete;
  DeviceInfoSet& operator=(const DeviceInfoSet&) = delete;

  HDEVINFO get() const { return set_; }
  explicit operator bool() const { return set_ != INVALID_HANDLE_VALUE; }

 private:
  const SetupApi& api_;
  HDEVINFO set_;
};

// The driver-update library, unloaded through the seam that loaded it.
class LoadedLibrary {
 public:
  LoadedLibrary(const SetupApi& api, HMODULE module) : api_(api), module_(module) {}
  ~LoadedLibrary() {
    if (module_ != nullptr) api_.FreeLibrary(module_);
  }
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;

  HMODULE get() const { return module_; }
  explicit operator bool() const { return module_ != nullptr; }

 private:
  const SetupApi& api_;
  HMODULE module_;
};

bool FileExists(const char* path) {
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA(path, &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

enum class PropertyRead { kRead, kUnreadable, kOutOfMemory };

// Reads a text or multi-text property into a zeroed buffer `spare` bytes longer than the
// reported size, so that it ends in zeros even when the stored value does not. A property
// whose size cannot be had, or that cannot be read, is unreadable.
PropertyRead ReadProperty(const SetupApi& api, HDEVINFO set, SP_DEVINFO_DATA* device, DWORD property, size_t spare,
                          std::vector<char>* bytes) {
  DWORD size = 0;
  if (api.GetDeviceRegistryProperty(set, device, property, nullptr, nullptr, 0, &size) ||
      GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) {
    return PropertyRead::kUnreadable;
  }
  try {
    bytes->assign(static_cast<size_t>(size) + spare, '\0');
  } catch (const std::bad_alloc&) {
    return PropertyRead::kOutOfMemory;
  }
  if (!api.GetDeviceRegistryProperty(set, device, property, nullptr, reinterpret_cast<BYTE*>(bytes->data()), size,
                                     nullptr)) {
    return PropertyRead::kUnreadable;
  }
  return PropertyRead::kRead;
}

bool HasHardwareId(const std::vector<char>& multiString, const char* hardwareId) {
  // The two spare zero bytes end the list even when the stored value lacks its end.
  for (const char* entry = multiString.data(); *entry != '\0'; entry += std::strlen(entry) + 1) {
    if (lstrcmpiA(entry, hardwareId) == 0) return true;
  }
  return false;
}

enum class Lookup { kFound, kNone, kFailed };

// The first device of `set`, present or not, that carries the hardware id.
Lookup FindDeviceWithHardwareId(const SetupApi& api, HDEVINFO set, const char* hardwareId, SP_DEVINFO_DATA* device) {
  for (DWORD index = 0;; ++index) {
    device->cbSize = sizeof(*device);
    if (!api.EnumDeviceInfo(set, index, device)) {
      return GetLastError() == ERROR_NO_MORE_ITEMS ? Lookup::kNone : Lookup::kFailed;
    }
    std::vector<char> ids;
    switch (ReadProperty(api, set, device, SPDRP_HARDWAREID, 2, &ids)) {
      case PropertyRead::kOutOfMemory:
        return Lookup::kFailed;
      case PropertyRead::kUnreadable:
        continue;
      case PropertyRead::kRead:
        if (HasHardwareId(ids, hardwareId)) return Lookup::kFound;
        break;
    }
  }
}

bool HasDriver(const SetupApi& api, HDEVINFO set, SP_DEVINFO_DATA* device) {
  std::vector<char> driver;
  return ReadProperty(api, set, device, SPDRP_DRIVER, 1, &driver) == PropertyRead::kRead && driver[0] != '\0';
}

// Installs the INF's driver on the devices with the hardware id. newdev.dll comes from
// the system directory only: an installer's temporary folder, searched first for a bare
// name, could hold another one.
int UpdateDriver(const SetupApi& api, const char* infPath, const char* hardwareId) {
  if (!FileExists(infPath)) return installresult::kMissingInf;
  const std::string newdevPath = tanz::SystemDirectoryFile(kNewdevLibrary);
  if (newdevPath.empty()) return installresult::kDriverUpdateMissing;
  const LoadedLibrary newdev(api, api.LoadLibraryA(newdevPath.c_str()));
  if (!newdev) return installresult::kDriverUpdateMissing;
  const auto update = reinterpret_cast<UpdateDriverForPlugAndPlayDevicesProc>(
      reinterpret_cast<void*>(api.GetProcAddress(newdev.get(), kUpdateDriverFunction)));
  if (update == nullptr) return installresult::kDriverUpdateMissing;
  // A restart the update may ask for is left to the installer that started the utility.
  BOOL rebootRequired = FALSE;
  if (!api.UpdateDriverForPlugAndPlayDevicesA(update, nullptr, hardwareId, infPath, kInstallFlagForce,
                                              &rebootRequired)) {
    return installresult::kDriverUpdateFailed;
  }
  return installresult::kInstalled;
}

// A new root-enumerated device of the INF's class with the hardware id, registered.
int CreateDevice(const SetupApi& api, HDEVINFO set, const GUID& classGuid, const char* className,
                 const char* idList, size_t idLength, SP_DEVINFO_DATA* device) {
  device->cbSize = sizeof(*device);
  if (!api.CreateDeviceInfo(set, className, &classGuid, nullptr, nullptr, DICD_GENERATE_ID, device)) {
    return installresult::kDeviceNotCreated;
  }
  if (!api.SetDeviceRegistryProperty(set, device, SPDRP_HARDWAREID, reinterpret_cast<const BYTE*>(idList),
                                     static_cast<DWORD>(idLength + 2))) {
    return installresult::kHardwareIdNotSet;
  }
  if (!api.CallClassInstaller(DIF_REGISTERDEVICE, set, device)) return installresult::kNotRegistered;
  return installresult::kInstalled;
}

}  // namespace

int FindInstalledDevice(const SetupApi& api, const char* description) {
  const DeviceInfoSet set(api, api.GetClassDevs(&kImageInterfaceClass, nullptr, nullptr,
                                                DIGCF_DEVICEINTERFACE | DIGCF_PRESENT));
  if (!set) return findresult::kListFailed;
  for (DWORD index = 0;; ++index) {
    SP_DEVINFO_DATA device;
    device.cbSize = sizeof(device);
    if (!api.EnumDeviceInfo(set.get(), index, &device)) {
      return GetLastError() == ERROR_NO_MORE_ITEMS ? findresult::kNotInstalled : findresult::kListFailed;
    }
    std::vector<char> text;
    switch (ReadProperty(api, set.get(), &device, SPDRP_DEVICEDESC, 1, &text)) {
      case PropertyRead::kOutOfMemory:
        return findresult::kOutOfMemory;
      case PropertyRead::kUnreadable:
        break;
      case PropertyRead::kRead:
        if (lstrcmpiA(text.data(), description) == 0) return findresult::kPresent;
        break;
    }
  }
}

int FindInstalledDevice(const char* description) { return FindInstalledDevice(RealSetupApi(), description); }

int InstallNetworkScanner(const SetupApi& api, const char* infPath, const char* hardwareId) {
  // A path or id cut to its field would name another file or device.
  const size_t infLength = strnlen(infPath, kPathChars);
  const size_t idLength = strnlen(hardwareId, kPathChars);
  if (infLength >= kPathChars || idLength >= kPathChars) return installresult::kMissingInf;
  char inf[kPathChars] = {};
  std::memcpy(inf, infPath, infLength);
  // The id with two NULs behind it: a list of one hardware id.
  char idList[kPathChars + 1] = {};
  std::memcpy(idList, hardwareId, idLength);

  if (!FileExists(inf)) return installresult::kMissingInf;
  GUID classGuid;
  char className[kClassNameChars] = {};
  if (!api.GetInfClass(inf, &classGuid, className, kClassNameChars, nullptr)) {
    return installresult::kInfClassUnreadable;
  }

  // A device that an earlier run made only gets the driver again.
  const DeviceInfoSet classDevices(api, api.GetClassDevs(&classGuid, nullptr, nullptr, 0));
  if (!classDevices) return installresult::kDeviceListFailed;
  SP_DEVINFO_DATA device;
  HDEVINFO set = classDevices.get();
  std::optional<DeviceInfoSet> created;
  switch (FindDeviceWithHardwareId(api, set, idList, &device)) {
    case Lookup::kFailed:
      return installresult::kDeviceListFailed;
    case Lookup::kFound:
      break;
    case Lookup::kNone: {
      created.emplace(api, api.CreateDeviceInfoList(&classGuid, nullptr));
      if (!*created) return installresult::kDeviceListFailed;
      set = created->get();
      // An element that is not registered goes with its set.
      const int made = CreateDevice(api, set, classGuid, className, idList, idLength, &device);
      if (made != installresult::kInstalled) return made;
      break;
    }
  }

  int result = UpdateDriver(api, inf, idList);
  // A device without a driver is of no use to the data source: it is removed, whether
  // this run made it or found it. One that keeps an earlier driver stays.
  if (!HasDriver(api, set, &device)) {
    if (result == installresult::kInstalled) result = installresult::kNoDriverInstalled;
    api.CallClassInstaller(DIF_REMOVE, set, &device);
  }
  return result;
}

int InstallNetworkScanner(const char* infPath, const char* hardwareId) {
  return InstallNetworkScanner(RealSetupApi(), infPath, hardwareId);
}

}  // namespace tanzzurovo
