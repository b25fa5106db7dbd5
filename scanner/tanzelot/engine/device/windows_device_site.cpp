/*
 * Connects the scanner back end to Windows: one process-wide site answers its requests for
 * still-image devices, network settings, an SNMP search and a transport. The model stored through
 * SetDeviceSiteModel names the registry key under the current user, so reading or writing network
 * values returns 1 until a model with such a key is set. CreateScannerInstances hands this same
 * site to the instances it creates.
 */
#include "scanner/tanzelot/engine/device/windows_device_site.h"

#include <windows.h>

#include <cstring>
#include <new>

#include "scanner/tanzelot/engine/device/scanner_registry.h"
#include "scanner/tanzelot/engine/device/still_image_devices_win.h"
#include "scanner/tanzelot/engine/device/tcp_transport_win.h"
#include "scanner/tanzelot/engine/device/usb_transport_win.h"
#include "scanner/tanzelot/engine/settings/my_registory.h"
#include "scanner/tanzelot/engine/snmp/snmp_discovery.h"

namespace tanzelot {
namespace {

// Appends one entry for each record and returns -1 for any discovery failure, before anything is
// appended.
int Search(const std::string& filter, std::vector<FoundNetworkDevice>* found) {
  std::vector<SnmpDeviceRecord> records;
  if (DiscoverSnmpDevices(&records, filter.c_str()) != 0) return -1;
  for (const SnmpDeviceRecord& record : records) {
    // The strnlen bound covers a field filled to its last byte with no terminator.
    found->push_back({std::string(record.ip, strnlen(record.ip, sizeof(record.ip))),
                      std::string(record.mac, strnlen(record.mac, sizeof(record.mac)))});
  }
  return 0;
}

}  // namespace

int WindowsDeviceSite::ListStillImageDevices(std::vector<StillImageDevice>* devices) {
  return ListStillImageInterfaces(devices);
}

int WindowsDeviceSite::ReadNetworkValue(const char* name, char* buffer, size_t size) {
  if (buffer == nullptr || size == 0) return 1;
  // Cleared first, so the error returns below leave an empty string in the buffer.
  std::memset(buffer, 0, size);
  // An empty path would open the user's whole hive.
  if (model_.networkSetupKey.empty()) return 1;
  CMyRegistory key;
  int result = key.OpenRegKey(HKEY_CURRENT_USER, model_.networkSetupKey.c_str(), KEY_READ);
  if (result == 0) result = key.ReadOpenValue(buffer, name, REG_SZ, static_cast<DWORD>(size));
  key.CloseRegKey();
  // Whatever the value held, the text ends inside the buffer.
  buffer[size - 1] = '\0';
  return result;
}

int WindowsDeviceSite::WriteNetworkAddress(const char* address) {
  if (model_.networkSetupKey.empty()) return 1;
  CMyRegistory key;
  int result = key.OpenRegKey(HKEY_CURRENT_USER, model_.networkSetupKey.c_str(), KEY_WRITE);
  if (result == 0) {
    // The length counts the terminating zero, as REG_SZ data should; `address` must not be null.
    result = key.WriteOpenValue(static_cast<DWORD>(std::strlen(address) + 1), address, REG_SZ, "IPAddress");
  }
  key.CloseRegKey();
  return result;
}

int WindowsDeviceSite::SearchNetwork(const std::string& filter, std::vector<FoundNetworkDevice>* found) {
  // Cleared before the search, so a failed one leaves the list empty rather than holding earlier
  // results.
  found->clear();
  return Search(filter, found);
}

// Null means either an unknown kind or no memory; the caller cannot tell the two apart.
std::unique_ptr<S_ScannerFileIO> WindowsDeviceSite::CreateTransport(int kind) {
  if (kind == io_kind::kUsb) return std::unique_ptr<S_ScannerFileIO>(new (std::nothrow) S_ScannerFileIO_USB());
  if (kind == io_kind::kTcp) return std::unique_ptr<S_ScannerFileIO>(new (std::nothrow) S_ScannerFileIO_TCP());
  return nullptr;
}

namespace {

WindowsDeviceSite& ProcessSite() {
  static WindowsDeviceSite site;
  return site;
}

}  // namespace

DeviceSite& TheDeviceSite() { return ProcessSite(); }

void SetDeviceSiteModel(const DeviceModel& model) { ProcessSite().SetModel(model); }

int CreateScannerInstances() { return CreateInstances(&TheDeviceSite()); }

}  // namespace tanzelot
