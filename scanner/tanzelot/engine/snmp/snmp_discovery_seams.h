#pragma once
// Test seams of the discovery: only test programs call these.
#include "scanner/tanzelot/engine/snmp/snmp_destination.h"

namespace tanzelot {

// Sends the next searches to `destination` (a loopback responder) instead of the
// broadcast to port 161.
void SetSnmpDiscoveryDestination(const SnmpDestination& destination);
void ResetSnmpDiscoveryDestination();
SnmpDestination CurrentSnmpDiscoveryDestination();

}  // namespace tanzelot
