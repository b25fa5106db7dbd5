#pragma once
// The one GetRequest the discovery broadcasts: SNMPv1, request id 1, the read
// community, and empty values for the description, the object identifier and the
// physical address of the first interface.
#include <cstdint>
#include <vector>

namespace tanzelot {

constexpr char kSnmpReadCommunity[] = "tamber";
constexpr int32_t kDiscoveryRequestId = 1;

constexpr char kSysDescrOid[] = "1.3.6.1.2.1.1.1.0";
constexpr char kSysObjectIdOid[] = "1.3.6.1.2.1.1.2.0";
constexpr char kIfPhysAddressOid[] = "1.3.6.1.2.1.2.2.1.6.1";

std::vector<uint8_t> BuildDiscoveryRequest();

}  // namespace tanzelot
