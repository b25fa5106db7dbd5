/*
 * Counts and removes devices through the Windows SetupAPI. The public functions all go through
 * VisitDevices, which owns the device list, filters it with one callback and acts on each match
 * with another. Hardware ids and driver entries are read through Property, whose extra zero bytes
 * the id search relies on to stop.
 */
#include "testbed/imagedevices/image_devices.h"

#include <windows.h>
#include <setupapi.h>

#include <cstring>
#include <functional>
#include <vector>

namespace testbed {
namespace {

const GUID kImageClass = {0x6BDD1FC6, 0x810F, 0x11D0, {0xBE, 0xC7, 0x08, 0x00, 0x2B, 0xE2, 0x09, 0x2F}};

// The property's bytes followed by two zero bytes, or empty when it cannot be read.
std::vector<char> Property(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD property) {
  DWORD size = 0;
  // Called without a buffer just to learn the size, so its failure is expected; size stays 0 when
  // there is no such property.
  SetupDiGetDeviceRegistryPropertyA(set, device, property, nullptr, nullptr, 0, &size);
  if (size == 0) return {};
  std::vector<char> bytes(size + 2, '\0');
  // Passes `size`, not the vector's length, so the last two bytes stay zero whatever the registry
  // holds.
  if (!SetupDiGetDeviceRegistryPropertyA(set, device, property, nullptr, reinterpret_cast<BYTE*>(bytes.data()), size,
                                         nullptr)) {
    return {};
  }
  return bytes;
}

bool CarriesId(HDEVINFO set, SP_DEVINFO_DATA* device, const std::string& hardwareId) {
  const std::vector<char> ids = Property(set, device, SPDRP_HARDWAREID);
  if (ids.empty()) return false;
  // The ids are zero-terminated strings in a row, closed by an empty one: "A", "B", "" is compared
  // twice, then ends.
  for (const char* id = ids.data(); *id != '\0'; id += std::strlen(id) + 1) {
    // Compares whole ids, ignoring case; a shared prefix is no match.
    if (lstrcmpiA(id, hardwareId.c_str()) == 0) return true;
  }
  return false;
}

// Calls `visit` for every device of the set made by GetClassDevs(guid, flags) that passes
// `wanted`; -1 when the list cannot be had, else the number visited.
int VisitDevices(const GUID* guid, DWORD flags, const std::function<bool(HDEVINFO, SP_DEVINFO_DATA*)>& wanted,
                 const std::function<void(HDEVINFO, SP_DEVINFO_DATA*)>& visit) {
  // Without DIGCF_PRESENT in `flags` the set also includes devices that are not plugged in.
  const HDEVINFO set = SetupDiGetClassDevsA(guid, nullptr, nullptr, flags);
  if (set == INVALID_HANDLE_VALUE) return -1;
  int count = 0;
  for (DWORD index = 0;; ++index) {
    SP_DEVINFO_DATA device;
    // SetupAPI requires the structure's size to be set before the call.
    device.cbSize = sizeof(device);
    if (!SetupDiEnumDeviceInfo(set, index, &device)) {
      // Running out of items is the normal end. Any other error makes the answer -1, though
      // earlier devices were already visited; the break still reaches the release of the list.
      if (GetLastError() != ERROR_NO_MORE_ITEMS) count = -1;
      break;
    }
    if (!wanted(set, &device)) continue;
    visit(set, &device);
    ++count;
  }
  SetupDiDestroyDeviceInfoList(set);
  return count;
}

int VisitDevicesWithId(const std::string& hardwareId, const std::function<bool(HDEVINFO, SP_DEVINFO_DATA*)>& also,
                       const std::function<void(HDEVINFO, SP_DEVINFO_DATA*)>& visit) {
  // A null class goes with DIGCF_ALLCLASSES. Capturing by reference works because the callbacks
  // run before VisitDevices returns.
  return VisitDevices(
      nullptr, DIGCF_ALLCLASSES,
      [&](HDEVINFO set, SP_DEVINFO_DATA* device) { return CarriesId(set, device, hardwareId) && also(set, device); },
      visit);
}

bool Any(HDEVINFO, SP_DEVINFO_DATA*) { return true; }
void Nothing(HDEVINFO, SP_DEVINFO_DATA*) {}

}  // namespace

int CountDevices(const std::string& hardwareId) { return VisitDevicesWithId(hardwareId, Any, Nothing); }

int CountDevicesWithDriver(const std::string& hardwareId) {
  return VisitDevicesWithId(
      hardwareId,
      [](HDEVINFO set, SP_DEVINFO_DATA* device) {
        // An empty driver entry counts as no driver, the same as a missing one.
        const std::vector<char> driver = Property(set, device, SPDRP_DRIVER);
        return !driver.empty() && driver[0] != '\0';
      },
      Nothing);
}

int RemoveDevices(const std::string& hardwareId) {
  int removed = 0;
  // `found` counts matches and `removed` only successes: three found with one refusal gives 2.
  // `found` serves just to pass on a failed listing.
  const int found = VisitDevicesWithId(hardwareId, Any, [&](HDEVINFO set, SP_DEVINFO_DATA* device) {
    if (SetupDiCallClassInstaller(DIF_REMOVE, set, device)) ++removed;
  });
  return found < 0 ? -1 : removed;
}

// The class filter is applied when the set is made, so Any accepts whatever it holds.
int CountImageClassDevices() { return VisitDevices(&kImageClass, 0, Any, Nothing); }

}  // namespace testbed
