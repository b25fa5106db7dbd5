/*
 * Runs one search over a fresh UDP socket: open it for broadcast, wrap it with the current
 * destination, and let the search loop fill the result. The destination is process-wide state
 * behind a mutex; the socket belongs to the single call.
 */
#include <winsock2.h>

#include <cstring>
#include <mutex>

#include "scanner/tanzelot/engine/snmp/scoped_socket_win.h"
#include "scanner/tanzelot/engine/snmp/snmp_discovery.h"
#include "scanner/tanzelot/engine/snmp/snmp_discovery_seams.h"
#include "scanner/tanzelot/engine/snmp/snmp_search.h"
#include "scanner/tanzelot/engine/snmp/winsock_search_io_win.h"

namespace tanzelot {
namespace {

std::mutex g_destinationLock;
SnmpDestination g_destination = kDefaultSnmpDestination;

ScopedSocket OpenBroadcastSocket() {
  ScopedSocket socket(::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP));
  // An invalid socket is handed back as it is; the caller tests for that.
  if (!socket) return socket;
  const BOOL on = TRUE;
  // Windows refuses a send to the broadcast address unless this option is set.
  if (setsockopt(socket.get(), SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on), sizeof(on)) != 0) {
    return ScopedSocket();
  }
  sockaddr_in any;
  std::memset(&any, 0, sizeof(any));
  any.sin_family = AF_INET;
  any.sin_addr.s_addr = htonl(INADDR_ANY);
  // Port 0 lets the system choose a free local port, to which the agents then answer.
  any.sin_port = 0;
  if (bind(socket.get(), reinterpret_cast<const sockaddr*>(&any), sizeof(any)) != 0) return ScopedSocket();
  return socket;
}

}  // namespace

void SetSnmpDiscoveryDestination(const SnmpDestination& destination) {
  std::lock_guard<std::mutex> lock(g_destinationLock);
  g_destination = destination;
}

void ResetSnmpDiscoveryDestination() { SetSnmpDiscoveryDestination(kDefaultSnmpDestination); }

SnmpDestination CurrentSnmpDiscoveryDestination() {
  std::lock_guard<std::mutex> lock(g_destinationLock);
  return g_destination;
}

int DiscoverSnmpDevices(std::vector<SnmpDeviceRecord>* result, const char* filter) {
  if (result == nullptr) return -1;
  result->clear();
  ScopedSocket socket = OpenBroadcastSocket();
  if (!socket) return -1;
  // The destination is copied here, so a later change affects only later searches. The socket is
  // declared first and so outlives the object that borrows it.
  WinsockSearchIo io(socket.get(), CurrentSnmpDiscoveryDestination());
  RunSnmpSearch(io, filter, SnmpSearchTimings(), result);
  return 0;
}

}  // namespace tanzelot
