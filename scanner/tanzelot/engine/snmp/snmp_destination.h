#pragma once
// Where the discovery sends its request. Shipped builds always use the default; tests
// point the search at responders on loopback addresses instead.
#include <cstdint>

#include "scanner/tanzelot/engine/snmp/snmp_device_record.h"

namespace tanzelot {

struct SnmpDestination {
  Ipv4Bytes address;
  uint16_t port;
};

// The limited broadcast to the SNMP agent port.
constexpr SnmpDestination kDefaultSnmpDestination{{255, 255, 255, 255}, 161};

}  // namespace tanzelot
