#include "scanner/tanzzurovo/setip/device_search.h"

#include <algorithm>
#include <cstring>

namespace tanzzurovo {
namespace {

bool Listed(const std::vector<SnmpDeviceRecord>& devices, const SnmpDeviceRecord& record) {
  return std::any_of(devices.begin(), devices.end(), [&](const SnmpDeviceRecord& listed) {
    return std::memcmp(listed.ip, record.ip, sizeof(record.ip)) == 0;
  });
}

}  // namespace

bool CompareDeviceByIP(const SnmpDeviceRecord& a, const SnmpDeviceRecord& b) {
  return std::strncmp(a.ip, b.ip, sizeof(a.ip)) < 0;
}

DeviceSearchResult SearchDevices(int passes, const char* filter, const DiscoverFunction& discover,
                                 std::vector<SnmpDeviceRecord>* devices) {
  DeviceSearchResult result;
  devices->clear();
  for (int pass = 0; pass < passes; ++pass) {
    std::vector<SnmpDeviceRecord> found;
    result.lastDiscoveryResult = discover(&found, filter);
    for (const SnmpDeviceRecord& record : found) {
      if (!Listed(*devices, record)) devices->push_back(record);
    }
  }
  std::stable_sort(devices->begin(), devices->end(), CompareDeviceByIP);
  result.selectedIndex = devices->empty() ? -1 : 0;
  return result;
}

}  // namespace tanzzurovo
