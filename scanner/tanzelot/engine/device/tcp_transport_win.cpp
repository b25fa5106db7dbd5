#include "scanner/tanzelot/engine/device/tcp_transport_win.h"

#include <windows.h>

#include <array>
#include <cstring>

#include "scanner/tanzelot/engine/device/device_timings.h"
#include "scanner/tanzelot/engine/device/ipv4_text.h"

namespace tanzelot {
namespace {

// Milliseconds since `start`, across the wrap of the tick counter.
DWORD Elapsed(DWORD start) { return GetTickCount() - start; }

bool PastLimit(DWORD start) {
  return Elapsed(start) > static_cast<DWORD>(CurrentDeviceTimings().tcpLimitMs);
}

}  // namespace

S_ScannerFileIO_TCP::~S_ScannerFileIO_TCP() { CloseSocket(); }

void S_ScannerFileIO_TCP::CloseSocket() {
  std::lock_guard<std::mutex> hold(socketMutex_);
  if (socket_ != INVALID_SOCKET) {
    closesocket(socket_);
    socket_ = INVALID_SOCKET;
  }
}

void S_ScannerFileIO_TCP::Abort() {
  std::lock_guard<std::mutex> hold(socketMutex_);
  // The waiting select sees the end of the connection; the read then fails and closes it.
  if (socket_ != INVALID_SOCKET) shutdown(socket_, SD_BOTH);
}

int S_ScannerFileIO_TCP::Open(const char* address, int) {
  CloseSocket();
  opened_ = 1;
  std::memset(address_, 0, sizeof(address_));
  if (address != nullptr) std::strncpy(address_, address, sizeof(address_) - 1);
  // Only a plain dotted address is connected to; anything else is no address.
  std::array<uint8_t, 4> octets{};
  if (address == nullptr || !ParseIpv4(address, std::strlen(address) + 1, &octets)) return io_status::kConnectFailed;

  const SOCKET made = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (made == INVALID_SOCKET) return io_status::kSocketFailed;
  // Not handed to processes the host starts: the connection ends with the host's process
  // even when it ends without closing the source.
  SetHandleInformation(reinterpret_cast<HANDLE>(made), HANDLE_FLAG_INHERIT, 0);
  {
    std::lock_guard<std::mutex> hold(socketMutex_);
    socket_ = made;
  }
  sockaddr_in target;
  std::memset(&target, 0, sizeof(target));
  target.sin_family = AF_INET;
  target.sin_port = htons(kDevicePort);
  std::memcpy(&target.sin_addr, octets.data(), octets.size());
  if (connect(socket_, reinterpret_cast<const sockaddr*>(&target), sizeof(target)) == SOCKET_ERROR) {
    return io_status::kConnectFailed;
  }
  return 0;
}

int S_ScannerFileIO_TCP::WaitForSocket(bool forWriting) const {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(socket_, &set);
  const int step = CurrentDeviceTimings().tcpWaitStepMs;
  timeval wait;
  wait.tv_sec = step / 1000;
  wait.tv_usec = (step % 1000) * 1000;
  return forWriting ? select(0, nullptr, &set, nullptr, &wait) : select(0, &set, nullptr, nullptr, &wait);
}

int S_ScannerFileIO_TCP::Write(const uint8_t* buffer, uint32_t size, uint32_t* count, bool) {
  if (count) *count = 0;
  if (socket_ == INVALID_SOCKET) return io_status::kNetWriteFailed;
  const DWORD start = GetTickCount();
  uint32_t sent = 0;
  while (sent < size) {
    const int ready = WaitForSocket(true);
    if (ready < 0) {
      CloseSocket();
      return io_status::kNetWriteFailed;
    }
    if (ready > 0) {
      const int rest = static_cast<int>(size - sent);
      const int n = send(socket_, reinterpret_cast<const char*>(buffer) + sent, rest, 0);
      if (n != rest) {
        CloseSocket();
        return io_status::kNetWriteFailed;
      }
      sent += static_cast<uint32_t>(n);
      if (count) *count = sent;
    }
    if (sent < size && PastLimit(start)) return io_status::kNetWriteFailed;
  }
  return 0;
}

int S_ScannerFileIO_TCP::Read(uint8_t* buffer, uint32_t size, uint32_t* count, bool) {
  if (count) *count = 0;
  if (socket_ == INVALID_SOCKET) return io_status::kNetReadFailed;
  const DWORD start = GetTickCount();
  uint32_t received = 0;
  while (received < size) {
    const int ready = WaitForSocket(false);
    if (ready < 0) {
      CloseSocket();
      return io_status::kNetReadFailed;
    }
    if (ready > 0) {
      const int n = recv(socket_, reinterpret_cast<char*>(buffer) + received, static_cast<int>(size - received), 0);
      if (n <= 0) {
        CloseSocket();
        return io_status::kNetReadFailed;
      }
      received += static_cast<uint32_t>(n);
      if (count) *count = received;
    }
    if (received < size && PastLimit(start)) {
      CloseSocket();
      return io_status::kNetReadFailed;
    }
  }
  return 0;
}

int S_ScannerFileIO_TCP::Close() {
  opened_ = 0;
  CloseSocket();
  return 0;
}

}  // namespace tanzelot
