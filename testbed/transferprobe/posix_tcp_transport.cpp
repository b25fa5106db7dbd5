/*
 * Carries the device's bytes over one blocking TCP socket, which Open connects and Close gives up.
 * Read and Write pass whole blocks to ReceiveAll and SendAll, which loop over partial transfers
 * and wait in WaitFor before each piece. The reported count is therefore the full size or zero,
 * even when part of a block moved before a failure.
 */
#include "testbed/transferprobe/posix_tcp_transport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace transferprobe {
namespace {

constexpr uint16_t kDevicePort = 4567;
constexpr int kPieceLimitMs = 30000;

bool WaitFor(int fd, short events, int limitMs) {
  pollfd p{fd, events, 0};
  for (;;) {
    const int ready = poll(&p, 1, limitMs);
    // A hang-up or socket error also makes poll return here; the recv or send that follows turns
    // it into a failure.
    if (ready > 0) return true;
    if (ready == 0 || errno != EINTR) return false;
  }
}

}  // namespace

int ConnectLoopback(const char* address, uint16_t port) {
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(port);
  // Only loopback addresses: the tool runs beside other tests on one machine.
  if (address == nullptr || inet_pton(AF_INET, address, &sa.sin_addr) != 1 ||
      (ntohl(sa.sin_addr.s_addr) >> 24) != 127) {
    return -1;
  }
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

bool ReceiveAll(int fd, uint8_t* buffer, size_t size, int limitMs) {
  size_t got = 0;
  while (got < size) {
    if (!WaitFor(fd, POLLIN, limitMs)) return false;
    const ssize_t n = recv(fd, buffer + got, size - got, 0);
    if (n < 0 && errno == EINTR) continue;
    // Zero means the peer closed its end before the whole block came.
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

bool SendAll(int fd, const uint8_t* buffer, size_t size, int limitMs) {
  size_t sent = 0;
  while (sent < size) {
    if (!WaitFor(fd, POLLOUT, limitMs)) return false;
    // Without MSG_NOSIGNAL, writing to a closed connection would raise SIGPIPE and end the process
    // instead of returning an error.
    const ssize_t n = send(fd, buffer + sent, size - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

PosixTcpTransport::~PosixTcpTransport() { Close(); }

int PosixTcpTransport::Open(const char* address, int) {
  // A second Open must not leak the earlier socket.
  Close();
  fd_ = ConnectLoopback(address, kDevicePort);
  if (fd_ < 0) return tanzelot::io_status::kConnectFailed;
  // As the data source's own TCP transport: no command waits for the last one's
  // acknowledgement.
  const int one = 1;
  setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return 0;
}

int PosixTcpTransport::Read(uint8_t* buffer, uint32_t size, uint32_t* count, bool) {
  if (count) *count = 0;
  if (fd_ < 0 || !ReceiveAll(fd_, buffer, size, kPieceLimitMs)) return tanzelot::io_status::kNetReadFailed;
  if (count) *count = size;
  return 0;
}

int PosixTcpTransport::Write(const uint8_t* buffer, uint32_t size, uint32_t* count, bool) {
  if (count) *count = 0;
  if (fd_ < 0 || !SendAll(fd_, buffer, size, kPieceLimitMs)) return tanzelot::io_status::kNetWriteFailed;
  if (count) *count = size;
  return 0;
}

int PosixTcpTransport::Close() {
  if (fd_ >= 0) close(fd_);
  // Forgetting the number keeps a later Close or the destructor from closing a descriptor reused
  // elsewhere.
  fd_ = -1;
  return 0;
}

}  // namespace transferprobe
