#include "scanner/tanzelot/engine/device/tcp_transport_win.h"

#include <windows.h>

#include <array>
#include <cstring>
#include <utility>

#include "scanner/tanzelot/engine/device/device_timings.h"
#include "scanner/tanzelot/engine/device/ipv4_text.h"

namespace tanzelot {
namespace {

// Milliseconds since `start`, across the wrap of the tick counter.
DWORD Elapsed(DWORD start) { return GetTickCount() - start; }

bool PastLimit(DWORD start) {
  return Elapsed(start) > static_cast<DWORD>(CurrentDeviceTimings().tcpLimitMs);
}

bool SetBlocking(SOCKET s, bool blocking) {
  u_long nonBlocking = blocking ? 0 : 1;
  return ioctlsocket(s, FIONBIO, &nonBlocking) == 0;
}

// Waits until the connection started on the non-blocking socket is made or has failed,
// at most the overall limit, and looks at `aborted` after each wait step; true when it
// is made.
bool WaitForConnection(SOCKET s, const std::atomic<bool>& aborted) {
  const DWORD limit = static_cast<DWORD>(CurrentDeviceTimings().tcpLimitMs);
  const DWORD step = static_cast<DWORD>(CurrentDeviceTimings().tcpWaitStepMs);
  const DWORD start = GetTickCount();
  for (DWORD elapsed = 0; elapsed < limit && !aborted; elapsed = Elapsed(start)) {
    fd_set made, failed;
    FD_ZERO(&made);
    FD_ZERO(&failed);
    FD_SET(s, &made);
    FD_SET(s, &failed);
    const DWORD rest = limit - elapsed < step ? limit - elapsed : step;
    timeval wait;
    wait.tv_sec = static_cast<long>(rest / 1000);
    wait.tv_usec = static_cast<long>((rest % 1000) * 1000);
    const int ready = select(0, nullptr, &made, &failed, &wait);
    if (ready < 0) return false;
    if (ready == 0) continue;
    if (FD_ISSET(s, &failed)) return false;
    int error = 0;
    int length = sizeof(error);
    return getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) == 0 && error == 0;
  }
  return false;
}

// The system's own connect gives up only after tens of seconds; the device limit ends
// the attempt sooner. The socket stays non-blocking: reads and writes wait for it only
// when it has nothing for them, since each wait is a system call of its own.
bool ConnectWithinLimit(SOCKET s, const sockaddr_in& target, const std::atomic<bool>& aborted) {
  if (!SetBlocking(s, false)) return false;
  if (connect(s, reinterpret_cast<const sockaddr*>(&target), sizeof(target)) == SOCKET_ERROR) {
    if (WSAGetLastError() != WSAEWOULDBLOCK || !WaitForConnection(s, aborted)) return false;
  }
  return true;
}

bool WouldBlock() { return WSAGetLastError() == WSAEWOULDBLOCK; }

}  // namespace

S_ScannerFileIO_TCP::~S_ScannerFileIO_TCP() = default;

void S_ScannerFileIO_TCP::CloseSocket() {
  std::lock_guard<std::mutex> hold(socketMutex_);
  socket_.reset();
  shutDown_ = false;
  pending_ = nullptr;
  pendingSize_ = 0;
}

void S_ScannerFileIO_TCP::Abort() {
  aborted_ = true;
  std::lock_guard<std::mutex> hold(socketMutex_);
  // The waiting select sees the end of the connection; the read then fails and closes it.
  // A connection whose exchange had already ended is gone all the same.
  if (socket_) {
    shutdown(socket_.get(), SD_BOTH);
    shutDown_ = true;
  }
}

bool S_ScannerFileIO_TCP::LinkLost() {
  std::lock_guard<std::mutex> hold(socketMutex_);
  return opened_ != 0 && (!socket_ || shutDown_);
}

int S_ScannerFileIO_TCP::Open(const char* address, int) {
  CloseSocket();
  opened_ = 1;
  std::memset(address_, 0, sizeof(address_));
  if (address != nullptr) std::strncpy(address_, address, sizeof(address_) - 1);
  // Only a plain dotted address is connected to; anything else is no address.
  std::array<uint8_t, 4> octets{};
  if (address == nullptr || !ParseIpv4(address, std::strlen(address) + 1, &octets)) return io_status::kConnectFailed;

  ScopedSocket attempt(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  if (!attempt) return io_status::kSocketFailed;
  // Not handed to processes the host starts: the connection ends with the host's process
  // even when it ends without closing the source.
  SetHandleInformation(reinterpret_cast<HANDLE>(attempt.get()), HANDLE_FLAG_INHERIT, 0);
  sockaddr_in target;
  std::memset(&target, 0, sizeof(target));
  target.sin_family = AF_INET;
  target.sin_port = htons(kDevicePort);
  std::memcpy(&target.sin_addr, octets.data(), octets.size());
  // A failed attempt closes its socket here, so nothing of it waits for the next open.
  if (!ConnectWithinLimit(attempt.get(), target, aborted_)) return io_status::kConnectFailed;
  // Every command goes in one send, and one without an answer (the window) would
  // otherwise hold the next one until the device acknowledged it.
  const BOOL noDelay = TRUE;
  setsockopt(attempt.get(), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay), sizeof(noDelay));
  std::lock_guard<std::mutex> hold(socketMutex_);
  socket_ = std::move(attempt);
  return 0;
}

int S_ScannerFileIO_TCP::WaitForSocket(bool forWriting) const {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(socket_.get(), &set);
  const int step = CurrentDeviceTimings().tcpWaitStepMs;
  timeval wait;
  wait.tv_sec = step / 1000;
  wait.tv_usec = (step % 1000) * 1000;
  return forWriting ? select(0, nullptr, &set, nullptr, &wait) : select(0, &set, nullptr, nullptr, &wait);
}

int S_ScannerFileIO_TCP::Write(const uint8_t* buffer, uint32_t size, uint32_t* count, bool) {
  if (count) *count = 0;
  if (!socket_) return io_status::kNetWriteFailed;
  // The limit is for a peer that stops taking data: a large write to a slow reader
  // goes in many parts and may take longer than the limit in all.
  DWORD lastProgress = GetTickCount();
  uint32_t sent = 0;
  while (sent < size) {
    const int n = send(socket_.get(), reinterpret_cast<const char*>(buffer) + sent, static_cast<int>(size - sent), 0);
    if (n > 0) {
      sent += static_cast<uint32_t>(n);
      if (count) *count = sent;
      lastProgress = GetTickCount();
    } else if (n == 0 || !WouldBlock() || WaitForSocket(true) < 0) {
      CloseSocket();
      return io_status::kNetWriteFailed;
    }
    if (sent < size && PastLimit(lastProgress)) {
      // The device has part of the bytes: whatever followed on this connection would be
      // read as their rest.
      if (sent > 0) CloseSocket();
      return io_status::kNetWriteFailed;
    }
  }
  return 0;
}

int S_ScannerFileIO_TCP::Read(uint8_t* buffer, uint32_t size, uint32_t* count, bool async) {
  if (count) *count = 0;
  if (!socket_) return io_status::kNetReadFailed;
  if (async && size > 0) {
    pending_ = buffer;
    pendingSize_ = size;
    return 0;
  }
  return ReadNow(buffer, size, count);
}

int S_ScannerFileIO_TCP::WaitPending() {
  if (pending_ == nullptr) return 0;
  uint8_t* const buffer = pending_;
  const uint32_t size = pendingSize_;
  pending_ = nullptr;
  pendingSize_ = 0;
  return ReadNow(buffer, size, nullptr) == 0 ? 0 : -1;
}

int S_ScannerFileIO_TCP::ReadNow(uint8_t* buffer, uint32_t size, uint32_t* count) {
  if (!socket_) return io_status::kNetReadFailed;
  const DWORD start = GetTickCount();
  uint32_t received = 0;
  while (received < size) {
    const int n = recv(socket_.get(), reinterpret_cast<char*>(buffer) + received, static_cast<int>(size - received), 0);
    if (n > 0) {
      received += static_cast<uint32_t>(n);
      if (count) *count = received;
    } else if (n == 0 || !WouldBlock() || WaitForSocket(false) < 0) {
      CloseSocket();
      return io_status::kNetReadFailed;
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
