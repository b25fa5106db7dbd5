#pragma once
// Small address helpers of the Windows-side stand-ins.
#include <winsock2.h>

#include <cstring>
#include <string>

#include "scanner/tanzelot/engine/snmp/snmp_device_record.h"

namespace snmp_testbed {

inline std::string DottedAddress(const tanzelot::Ipv4Bytes& a) {
  return std::to_string(a[0]) + "." + std::to_string(a[1]) + "." + std::to_string(a[2]) + "." + std::to_string(a[3]);
}

inline sockaddr_in SocketAddress(const tanzelot::Ipv4Bytes& address, uint16_t port) {
  sockaddr_in a;
  std::memset(&a, 0, sizeof(a));
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  std::memcpy(&a.sin_addr, address.data(), 4);
  return a;
}

// A UDP port that was free on `address` a moment ago, or 0.
uint16_t PickFreeUdpPort(const tanzelot::Ipv4Bytes& address);

}  // namespace snmp_testbed
