#pragma once
// The network search for scanners, used by the device back end (to find its device
// again by MAC address) and by the network set-up utility (its device list).
#include <vector>

#include "scanner/tanzelot/engine/snmp/snmp_device_record.h"

namespace tanzelot {

// Broadcasts the discovery GetRequest and collects the answering devices whose
// description or object identifier equals `filter` (null counts as empty) into
// `result`, in the order they answer. Windows Sockets must already be started. Returns
// 0, also when nothing answers, or -1 with an empty result when the socket cannot be
// created, set to broadcast or bound. Lasts at least 1.1 s and at most about 5 s.
int DiscoverSnmpDevices(std::vector<SnmpDeviceRecord>* result, const char* filter);

}  // namespace tanzelot
