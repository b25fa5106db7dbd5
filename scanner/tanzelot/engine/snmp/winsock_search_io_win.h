#pragma once
// The discovery's datagrams through a UDP socket of Windows Sockets.
#include <winsock2.h>

#include "scanner/tanzelot/engine/snmp/snmp_destination.h"
#include "scanner/tanzelot/engine/snmp/snmp_search.h"

namespace tanzelot {

class WinsockSearchIo : public SnmpSearchIo {
 public:
  // `socket` is not owned; `destination` receives every Send.
  WinsockSearchIo(SOCKET socket, const SnmpDestination& destination);

  bool Send(ByteSpan datagram) override;
  Wait WaitReadable(uint32_t timeoutMs) override;
  Receive ReceiveDatagram(uint8_t* buffer, size_t capacity, size_t* size, Ipv4Bytes* sender) override;
  void Pause(uint32_t ms) override;
  uint32_t NowMs() override;

 private:
  SOCKET socket_;
  sockaddr_in destination_;
};

}  // namespace tanzelot
