/*
 * Asks SetupAPI for the present interfaces of the still-image class, steps through them by index
 * and joins each path with its device's description. InterfaceDetail must run first, because it
 * fills the device record that DeviceDescription looks up. An interface for which either step
 * fails is left out and the listing goes on.
 */
#include "scanner/tanzelot/engine/device/still_image_devices_win.h"

#include <windows.h>
#include <setupapi.h>

#include <cstddef>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace tanzelot {
namespace {

const GUID kStillImageClass = {0x6BDD1FC6, 0x810F, 0x11D0, {0xBE, 0xC7, 0x08, 0x00, 0x2B, 0xE2, 0x09, 0x2F}};

// Owns the list handle, so every return from the listing frees it. Copying is deleted because two
// owners would destroy the same list twice.
class DeviceInfoSet {
 public:
  explicit DeviceInfoSet(HDEVINFO set) : set_(set) {}
  ~DeviceInfoSet() {
    if (set_ != INVALID_HANDLE_VALUE) SetupDiDestroyDeviceInfoList(set_);
  }
  DeviceInfoSet(const DeviceInfoSet&) = delete;
  DeviceInfoSet& operator=(const DeviceInfoSet&) = delete;
  HDEVINFO get() const { return set_; }
  bool valid() const { return set_ != INVALID_HANDLE_VALUE; }

 private:
  HDEVINFO set_;
};

// The interface's path together with the device it belongs to: the device of the
// interface itself, not the device at the same position of the set.
bool InterfaceDetail(HDEVINFO set, SP_DEVICE_INTERFACE_DATA* iface, std::string* path, SP_DEVINFO_DATA* device) {
  DWORD needed = 0;
  // This call has no buffer and is expected to fail; only `needed` matters. It stays 0 if no size
  // was reported, and the check below then gives up.
  SetupDiGetDeviceInterfaceDetailA(set, iface, nullptr, 0, &needed, nullptr);
  if (needed < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A)) return false;
  std::vector<uint8_t> storage(needed, 0);
  auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(storage.data());
  // The size of the fixed structure, not of the whole buffer: SetupAPI checks this value, while
  // `needed` also covers the path.
  detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A);
  device->cbSize = sizeof(*device);
  if (!SetupDiGetDeviceInterfaceDetailA(set, iface, detail, needed, nullptr, device)) return false;
  const size_t offset = offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_A, DevicePath);
  path->assign(detail->DevicePath, strnlen(detail->DevicePath, needed - offset));
  return true;
}

bool DeviceDescription(HDEVINFO set, SP_DEVINFO_DATA* device, std::string* description) {
  char text[256] = {};
  DWORD type = 0;
  // One byte less than the buffer is offered, so the last byte stays zero. A description that does
  // not fit makes the call fail.
  if (!SetupDiGetDeviceRegistryPropertyA(set, device, SPDRP_DEVICEDESC, &type, reinterpret_cast<BYTE*>(text),
                                         sizeof(text) - 1, nullptr) ||
      type != REG_SZ) {
    return false;
  }
  description->assign(text, strnlen(text, sizeof(text)));
  return true;
}

}  // namespace

int ListStillImageInterfaces(std::vector<StillImageDevice>* devices) {
  devices->clear();
  DeviceInfoSet set(SetupDiGetClassDevsA(&kStillImageClass, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE));
  if (!set.valid()) return 2;
  for (DWORD index = 0;; ++index) {
    SP_DEVICE_INTERFACE_DATA iface;
    iface.cbSize = sizeof(iface);
    if (!SetupDiEnumDeviceInterfaces(set.get(), nullptr, &kStillImageClass, index, &iface)) {
      // The end of the list also arrives as a failed call, so the error code separates a complete
      // listing from a broken one. After a failure `devices` keeps what was found before it.
      return GetLastError() == ERROR_NO_MORE_ITEMS ? 0 : 2;
    }
    StillImageDevice found;
    SP_DEVINFO_DATA device;
    if (!InterfaceDetail(set.get(), &iface, &found.path, &device)) continue;
    if (!DeviceDescription(set.get(), &device, &found.description)) continue;
    try {
      devices->push_back(std::move(found));
    } catch (const std::bad_alloc&) {
      return 1;
    }
  }
}

}  // namespace tanzelot
