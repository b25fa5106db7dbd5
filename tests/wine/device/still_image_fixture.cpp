/*
 * Registers root-enumerated devices through SetupAPI and makes their interfaces look active
 * without a driver. AddDevice creates and registers the device, then creates each interface, reads
 * its path and marks it linked in the registry. The device information set is shared by all calls
 * and must outlive the removals in the destructor. A failing step returns its text at once and
 * undoes nothing itself.
 */
#include "tests/wine/device/still_image_fixture.h"

#include <cstring>

namespace devwine {
namespace {

// MarkLinked spells the same class as text in its registry key, so the two must change together.
const GUID kImageClass = {0x6BDD1FC6, 0x810F, 0x11D0, {0xBE, 0xC7, 0x08, 0x00, 0x2B, 0xE2, 0x09, 0x2F}};

// The driver of a started device links its interfaces; the listing of present devices
// shows only linked ones. Here the fixture plays the driver.
bool MarkLinked(const std::string& path) {
  const size_t slash = path.rfind('\\');
  // A path whose last backslash belongs to the prefix is refused too; otherwise slash - 4 would
  // wrap around.
  if (path.compare(0, 4, "\\\\?\\") != 0 || slash == std::string::npos || slash < 4) return false;
  // The key repeats the path with its separators replaced: \\?\root#image#0000#{class}\scanner0
  // becomes ##?#root#image#0000#{class}\#scanner0\Control.
  const std::string key = "System\\CurrentControlSet\\Control\\DeviceClasses\\"
                          "{6bdd1fc6-810f-11d0-bec7-08002be2092f}\\##?#" +
                          path.substr(4, slash - 4) + "\\#" + path.substr(slash + 1) + "\\Control";
  HKEY control = nullptr;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &control, nullptr) !=
      ERROR_SUCCESS) {
    return false;
  }
  const DWORD linked = 1;
  const LONG rc = RegSetValueExA(control, "Linked", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&linked), sizeof(linked));
  RegCloseKey(control);
  return rc == ERROR_SUCCESS;
}

std::string Failed(const char* what) { return std::string(what) + " failed, error " + std::to_string(GetLastError()); }

}  // namespace

StillImageFixture::StillImageFixture() : set_(SetupDiCreateDeviceInfoList(&kImageClass, nullptr)) {}

StillImageFixture::~StillImageFixture() {
  if (set_ == INVALID_HANDLE_VALUE) return;
  // Removal needs the set that holds the device, so it comes before the set is destroyed.
  for (SP_DEVINFO_DATA& device : devices_) SetupDiCallClassInstaller(DIF_REMOVE, set_, &device);
  SetupDiDestroyDeviceInfoList(set_);
}

std::string StillImageFixture::AddDevice(const std::string& description, int interfaces,
                                         std::vector<std::string>* paths) {
  if (set_ == INVALID_HANDLE_VALUE) return Failed("SetupDiCreateDeviceInfoList");
  SP_DEVINFO_DATA device;
  device.cbSize = sizeof(device);
  // DICD_GENERATE_ID makes a new instance id for each call, so devices with equal descriptions
  // stay separate.
  if (!SetupDiCreateDeviceInfoA(set_, "IMAGE", &kImageClass, description.c_str(), nullptr, DICD_GENERATE_ID,
                                &device)) {
    return Failed("SetupDiCreateDeviceInfo");
  }
  // The hardware id is a list of strings ended by an empty one: the written zero ends the string,
  // the literal's own zero ends the list, and sizeof counts both.
  static const char kHardwareId[] = "root\\tanz_test_scanner\0";
  if (!SetupDiSetDeviceRegistryPropertyA(set_, &device, SPDRP_HARDWAREID, reinterpret_cast<const BYTE*>(kHardwareId),
                                         sizeof(kHardwareId))) {
    return Failed("SetupDiSetDeviceRegistryProperty(hardware id)");
  }
  if (!SetupDiCallClassInstaller(DIF_REGISTERDEVICE, set_, &device)) return Failed("DIF_REGISTERDEVICE");
  // Noted as soon as it is registered, so the destructor removes the device even when a later step
  // fails.
  devices_.push_back(device);
  if (!SetupDiSetDeviceRegistryPropertyA(set_, &device, SPDRP_DEVICEDESC,
                                         reinterpret_cast<const BYTE*>(description.c_str()),
                                         static_cast<DWORD>(description.size() + 1))) {
    return Failed("SetupDiSetDeviceRegistryProperty(description)");
  }
  for (int i = 0; i < interfaces; ++i) {
    SP_DEVICE_INTERFACE_DATA iface;
    iface.cbSize = sizeof(iface);
    // The reference string ends the interface path and keeps the interfaces of one device apart.
    const std::string reference = "scanner" + std::to_string(i);
    if (!SetupDiCreateDeviceInterfaceA(set_, &device, &kImageClass, reference.c_str(), 0, &iface)) {
      return Failed("SetupDiCreateDeviceInterface");
    }
    DWORD needed = 0;
    // This call is expected to fail; it only reports the size needed.
    SetupDiGetDeviceInterfaceDetailA(set_, &iface, nullptr, 0, &needed, nullptr);
    std::vector<uint8_t> storage(needed + sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A), 0);
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(storage.data());
    // cbSize is the size of the fixed structure, not of the buffer with the path behind it.
    detail->cbSize = sizeof(*detail);
    if (!SetupDiGetDeviceInterfaceDetailA(set_, &iface, detail, static_cast<DWORD>(storage.size()), nullptr, nullptr)) {
      return Failed("SetupDiGetDeviceInterfaceDetail");
    }
    // The path is appended before linking, so it stays in the list even when linking fails.
    paths->push_back(detail->DevicePath);
    if (!MarkLinked(paths->back())) return Failed("linking the interface");
  }
  return std::string();
}

}  // namespace devwine
