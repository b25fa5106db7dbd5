#pragma once
// One TCP client of the simulated device: the connection exchange around the command
// stream. On connect the device greets ({0x04, 0x00, 0x00}, or {0x04, 0x00, 0x01} and a
// close when another client holds it), answers the host's hello with its acceptance
// ({0x04, 0x02, 0x00}), then passes 64-byte command blocks to the device until the
// host's goodbye ({0x04, 0x03, 0x00}). Faults scripted for Command::kGreeting and
// Command::kHello on the device apply to the greeting and to the acceptance.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "testbed/devicesim/device_simulator.h"

namespace devicesim {

class NetworkClient {
 public:
  // The client connects now; its greeting is queued at once.
  explicit NetworkClient(DeviceSimulator& device);
  // The client is gone: the device is free for the next one.
  ~NetworkClient();
  NetworkClient(const NetworkClient&) = delete;
  NetworkClient& operator=(const NetworkClient&) = delete;

  void FromHost(const uint8_t* data, size_t size);
  std::vector<uint8_t> NextChunk();
  bool HasOutput() const;
  bool NextChunkIsContinuation() const;
  int NextChunkDelayMs() const;

  // The device means to close this connection once the pending output is sent:
  // refused, goodbye received, a broken exchange, or a scripted disconnect.
  bool ShouldClose() const;
  // Another client held the device when this one connected.
  bool Refused() const { return refused_; }
  bool Accepted() const { return phase_ == Phase::kCommands || phase_ == Phase::kEnded; }

 private:
  enum class Phase { kAwaitHello, kCommands, kEnded };

  void HandleHello(const std::vector<uint8_t>& hello);
  // A connection message met between command blocks (normally the goodbye).
  void HandleLateMessage(const std::vector<uint8_t>& message);

  DeviceSimulator& device_;  // not owned
  bool holdsDevice_ = false;
  bool refused_ = false;
  bool closing_ = false;
  Phase phase_ = Phase::kAwaitHello;
  std::vector<uint8_t> pending_;  // bytes of a connection message not yet complete
  std::vector<uint8_t> refusal_;  // a refused client's greeting, sent apart from the device's stream
};

}  // namespace devicesim
