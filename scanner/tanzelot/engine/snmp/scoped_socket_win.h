/*
 * Holds a socket handle with a single owner: moving empties the source, and destruction or reset
 * closes what is held. INVALID_SOCKET marks the empty state.
 */
#pragma once
// Owns one Windows Sockets socket; closes it once.
#include <winsock2.h>

#include <utility>

namespace tanzelot {

class ScopedSocket {
 public:
  ScopedSocket() = default;
  explicit ScopedSocket(SOCKET socket) : socket_(socket) {}
  ScopedSocket(const ScopedSocket&) = delete;
  ScopedSocket& operator=(const ScopedSocket&) = delete;
  ScopedSocket(ScopedSocket&& other) noexcept : socket_(other.release()) {}
  ScopedSocket& operator=(ScopedSocket&& other) noexcept {
    // The source gives up its handle before the one held here is closed, so two objects never hold
    // the same socket.
    if (this != &other) reset(other.release());
    return *this;
  }
  ~ScopedSocket() { reset(); }

  SOCKET get() const { return socket_; }
  explicit operator bool() const { return socket_ != INVALID_SOCKET; }

  // The caller takes over closing the returned handle.
  SOCKET release() { return std::exchange(socket_, INVALID_SOCKET); }
  void reset(SOCKET socket = INVALID_SOCKET) {
    if (socket_ != INVALID_SOCKET) closesocket(socket_);
    socket_ = socket;
  }

 private:
  SOCKET socket_ = INVALID_SOCKET;
};

}  // namespace tanzelot
