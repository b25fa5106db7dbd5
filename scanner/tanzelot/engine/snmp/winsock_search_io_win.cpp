/*
 * Implements the search's socket and clock operations with blocking Windows Sockets calls on a
 * borrowed socket. The destination is converted once at construction and used for each send.
 * System errors are reduced to the few results the search loop distinguishes.
 */
#include "scanner/tanzelot/engine/snmp/winsock_search_io_win.h"

#include <windows.h>

#include <climits>
#include <cstring>

namespace tanzelot {

WinsockSearchIo::WinsockSearchIo(SOCKET socket, const SnmpDestination& destination) : socket_(socket) {
  std::memset(&destination_, 0, sizeof(destination_));
  destination_.sin_family = AF_INET;
  // The port needs conversion to network order; the address bytes already have it and are copied
  // unchanged.
  destination_.sin_port = htons(destination.port);
  std::memcpy(&destination_.sin_addr, destination.address.data(), 4);
}

bool WinsockSearchIo::Send(ByteSpan datagram) {
  // sendto takes an int, so a larger size would not survive the cast below.
  if (datagram.size > INT_MAX) return false;
  const int size = static_cast<int>(datagram.size);
  return sendto(socket_, reinterpret_cast<const char*>(datagram.data), size, 0,
                reinterpret_cast<const sockaddr*>(&destination_), sizeof(destination_)) == size;
}

SnmpSearchIo::Wait WinsockSearchIo::WaitReadable(uint32_t timeoutMs) {
  fd_set readable;
  FD_ZERO(&readable);
  // The set is built anew for each call because select overwrites it with the sockets that are
  // ready.
  FD_SET(socket_, &readable);
  timeval timeout;
  timeout.tv_sec = static_cast<long>(timeoutMs / 1000);
  // The part below a second, in microseconds: 1500 ms becomes 1 s and 500000 µs.
  timeout.tv_usec = static_cast<long>((timeoutMs % 1000) * 1000);
  // Windows ignores the first argument, so 0 will do.
  const int ready = select(0, &readable, nullptr, nullptr, &timeout);
  if (ready == SOCKET_ERROR) return Wait::kFailed;
  return ready > 0 ? Wait::kReadable : Wait::kTimeout;
}

SnmpSearchIo::Receive WinsockSearchIo::ReceiveDatagram(uint8_t* buffer, size_t capacity, size_t* size,
                                                       Ipv4Bytes* sender) {
  sockaddr_in from;
  // Passed in as the room for the address and overwritten with its actual length, so it has to be
  // set before each call.
  int fromSize = sizeof(from);
  std::memset(&from, 0, sizeof(from));
  const int capacityInt = capacity > INT_MAX ? INT_MAX : static_cast<int>(capacity);
  const int received = recvfrom(socket_, reinterpret_cast<char*>(buffer), capacityInt, 0,
                                reinterpret_cast<sockaddr*>(&from), &fromSize);
  // The outputs are written only after this test. A datagram of zero bytes is not an error and is
  // returned with size 0.
  if (received == SOCKET_ERROR) {
    // The rest of a datagram longer than the buffer is discarded; the next one is intact.
    return WSAGetLastError() == WSAEMSGSIZE ? Receive::kTooLarge : Receive::kFailed;
  }
  *size = static_cast<size_t>(received);
  std::memcpy(sender->data(), &from.sin_addr, 4);
  return Receive::kDatagram;
}

// Blocks the calling thread; datagrams that arrive meanwhile wait in the socket's receive buffer.
void WinsockSearchIo::Pause(uint32_t ms) { Sleep(ms); }

// GetTickCount64 is missing before Vista; the search only takes differences.
uint32_t WinsockSearchIo::NowMs() { return GetTickCount(); }

}  // namespace tanzelot
