/*
 * Asks Windows for an ephemeral UDP port by binding a throwaway socket to port 0; Windows Sockets
 * must already be started, or the result is 0.
 */
#include "testbed/snmp/loopback_address_win.h"

#include "scanner/tanzelot/engine/snmp/scoped_socket_win.h"

namespace snmp_testbed {

uint16_t PickFreeUdpPort(const tanzelot::Ipv4Bytes& address) {
  tanzelot::ScopedSocket probe(socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP));
  if (!probe) return 0;
  sockaddr_in a = SocketAddress(address, 0);
  if (bind(probe.get(), reinterpret_cast<const sockaddr*>(&a), sizeof(a)) != 0) return 0;
  int size = sizeof(a);
  if (getsockname(probe.get(), reinterpret_cast<sockaddr*>(&a), &size) != 0) return 0;
  return ntohs(a.sin_port);
}

}  // namespace snmp_testbed
