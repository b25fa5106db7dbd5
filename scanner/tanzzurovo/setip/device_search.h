#pragma once
// The network search of the IP address dialog: one or more discovery passes, every
// device that answered in any pass kept once, sorted by address.
#include <functional>
#include <vector>

#include "scanner/tanzelot/engine/snmp/snmp_device_record.h"

namespace tanzzurovo {

using tanzelot::SnmpDeviceRecord;

// One pass: fills the result with the devices that answered and match the filter, and
// returns 0 or -1 (tanzelot::DiscoverSnmpDevices in the program).
using DiscoverFunction = std::function<int(std::vector<SnmpDeviceRecord>* result, const char* filter)>;

// Whether a's address sorts before b's: dotted addresses by their four numbers (so
// 127.0.0.9 comes before 127.0.0.10, as a user reads them), before any other text;
// texts that are no dotted address, or the same address, byte by byte.
bool CompareDeviceByIP(const SnmpDeviceRecord& a, const SnmpDeviceRecord& b);

struct DeviceSearchResult {
  int lastDiscoveryResult = 0;  // of the last pass; 0 when no pass ran
  int selectedIndex = -1;       // 0 when devices were found, else -1
};

// Empties *devices, runs `passes` discovery passes with `filter` and appends each
// record whose whole 32-byte address field equals none already listed; then sorts the
// list by CompareDeviceByIP (equal addresses keep the order they were found in).
DeviceSearchResult SearchDevices(int passes, const char* filter, const DiscoverFunction& discover,
                                 std::vector<SnmpDeviceRecord>* devices);

}  // namespace tanzzurovo
