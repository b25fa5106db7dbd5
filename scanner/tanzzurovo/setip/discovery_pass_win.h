#pragma once
// The discovery pass the IP address dialog's search runs: the data source's SNMP
// discovery (a broadcast to the local network). Test builds put a pass of their own in
// its place, so that no test ever searches beyond the machine.
#include <vector>

#include "scanner/tanzelot/engine/snmp/snmp_device_record.h"

namespace tanzzurovo {

using DiscoveryPass = int (*)(std::vector<tanzelot::SnmpDeviceRecord>* result, const char* filter);

DiscoveryPass CurrentDiscoveryPass();

// Test builds only; null restores the real discovery.
void SetDiscoveryPassForTests(DiscoveryPass pass);

}  // namespace tanzzurovo
