/*
 * Gathers devices over several discovery passes, drops repeated addresses and sorts what is left.
 * Addresses are parsed into numbers only for comparing; the records themselves stay as discovery
 * gave them.
 */
#include "scanner/tanzzurovo/setip/device_search.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace tanzzurovo {
namespace {

// The four numbers of a dotted address text read from its fixed field, or nothing for
// any other text. Discovery writes "a.b.c.d" only; the check keeps the order strict
// for whatever else a field may hold.
std::optional<std::array<int, 4>> AddressNumbers(const char (&ip)[32]) {
  std::array<int, 4> numbers{};
  size_t at = 0;
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (at >= sizeof(ip) || ip[at] != '.') return std::nullopt;
      ++at;
    }
    int value = 0;
    size_t digits = 0;
    while (at < sizeof(ip) && ip[at] >= '0' && ip[at] <= '9') {
      value = value * 10 + (ip[at] - '0');
      // Checked at each digit, so value never grows past 2559: "256" fails on its value, "0001" on
      // its fourth digit.
      if (++digits > 3 || value > 255) return std::nullopt;
      ++at;
    }
    if (digits == 0) return std::nullopt;
    numbers[part] = value;
  }
  if (at < sizeof(ip) && ip[at] != '\0') return std::nullopt;
  return numbers;
}

// Compares all 32 bytes, including those after the text's end.
bool Listed(const std::vector<SnmpDeviceRecord>& devices, const SnmpDeviceRecord& record) {
  return std::any_of(devices.begin(), devices.end(), [&](const SnmpDeviceRecord& listed) {
    return std::memcmp(listed.ip, record.ip, sizeof(record.ip)) == 0;
  });
}

}  // namespace

bool CompareDeviceByIP(const SnmpDeviceRecord& a, const SnmpDeviceRecord& b) {
  const std::optional<std::array<int, 4>> left = AddressNumbers(a.ip);
  const std::optional<std::array<int, 4>> right = AddressNumbers(b.ip);
  // Exactly one is a dotted address, and that one goes first. Without this rule mixed lists would
  // have no consistent order, which the sort requires.
  if (left.has_value() != right.has_value()) return left.has_value();
  if (left.has_value() && *left != *right) return *left < *right;
  return std::strncmp(a.ip, b.ip, sizeof(a.ip)) < 0;
}

DeviceSearchResult SearchDevices(int passes, const char* filter, const DiscoverFunction& discover,
                                 std::vector<SnmpDeviceRecord>* devices) {
  DeviceSearchResult result;
  devices->clear();
  for (int pass = 0; pass < passes; ++pass) {
    std::vector<SnmpDeviceRecord> found;
    // A pass that returns -1 does not end the search; whatever it found is still merged, and a
    // later pass overwrites its result.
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
