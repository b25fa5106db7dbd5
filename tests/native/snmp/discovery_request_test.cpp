/*
 * Pins the discovery request byte for byte to a golden datagram, and the default destination to
 * the limited broadcast address with port 161, the standard port for SNMP agents.
 */
#include <gtest/gtest.h>

#include "scanner/tanzelot/engine/snmp/discovery_request.h"
#include "scanner/tanzelot/engine/snmp/snmp_destination.h"
#include "tests/native/snmp/snmp_test_bytes.h"

namespace {

TEST(DiscoveryRequest, IsTheExactGetRequest) {
  EXPECT_EQ(tanzelot::BuildDiscoveryRequest(), snmp_test::kGoldenDiscoveryRequest);
}

TEST(DiscoveryRequest, ShippedDestinationIsTheBroadcastToTheAgentPort) {
  const tanzelot::SnmpDestination d = tanzelot::kDefaultSnmpDestination;
  EXPECT_EQ(d.address, (tanzelot::Ipv4Bytes{255, 255, 255, 255}));
  EXPECT_EQ(d.port, 161);
}

}  // namespace
