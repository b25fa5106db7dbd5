/*
 * Splits one TCP client's byte stream into connection messages and command bytes for a device
 * shared by reference. The constructor settles whether this client holds the device; a refused one
 * keeps only its own refusal bytes, and its input is dropped. For the holder, FromHost collects a
 * hello first, then forwards commands while watching for messages between blocks. The caller
 * drains output through HasOutput and NextChunk before ShouldClose can turn true.
 */
#include "testbed/devicesim/network_client.h"

#include <algorithm>

namespace devicesim {
namespace {

constexpr uint8_t kMessageMarker = 0x04;
constexpr uint8_t kHelloCode = 0x01;
constexpr uint8_t kGoodbyeCode = 0x03;
constexpr size_t kHelloSize = 5;
constexpr size_t kShortMessageSize = 3;

bool IsKnownModelCode(uint8_t code) { return code == 'y' || code == 'z' || code == '{'; }

}  // namespace

NetworkClient::NetworkClient(DeviceSimulator& device) : device_(device) {
  holdsDevice_ = device_.AttachNetworkClient();
  if (!holdsDevice_) {
    refused_ = true;
    closing_ = true;
    refusal_ = {kMessageMarker, 0x00, 0x01};
    return;
  }
  device_.ResetLink();
  device_.ConnectionMessage(Command::kGreeting, {}, {kMessageMarker, 0x00, 0x00}, 0, std::string());
}

NetworkClient::~NetworkClient() {
  // A refused client must not reset or detach here: that would act on the link of the client still
  // holding the device.
  if (!holdsDevice_) return;
  device_.ResetLink();
  device_.DetachNetworkClient();
}

void NetworkClient::FromHost(const uint8_t* data, size_t size) {
  if (!holdsDevice_ || data == nullptr) return;
  size_t i = 0;
  // Checked on every pass, since a message handled midway can end the exchange; the bytes after it
  // are then dropped.
  while (i < size && !closing_ && phase_ != Phase::kEnded && !device_.Disconnected()) {
    if (phase_ == Phase::kAwaitHello) {
      pending_.push_back(data[i++]);
      if (pending_.size() == kHelloSize) {
        std::vector<uint8_t> hello;
        hello.swap(pending_);
        HandleHello(hello);
      }
      continue;
    }
    if (!pending_.empty()) {
      pending_.push_back(data[i++]);
      // The second byte decides the length, so a lone marker gets 3 and cannot match yet.
      const size_t expected = pending_.size() >= 2 && pending_[1] == kHelloCode ? kHelloSize : kShortMessageSize;
      if (pending_.size() == expected) {
        std::vector<uint8_t> message;
        message.swap(pending_);
        HandleLateMessage(message);
      }
      continue;
    }
    // A marker counts only on a block boundary; inside a block 0x04 is ordinary data.
    const size_t partial = device_.PartialInputSize();
    if (partial == 0 && data[i] == kMessageMarker) {
      pending_.push_back(data[i++]);
      continue;
    }
    // Stops at the block's end so the next byte is tested for a marker: with 10 bytes of a 64-byte
    // block held, at most 54 go through.
    const size_t n = std::min(size - i, kCommandSize - partial);
    device_.FromHost(data + i, n);
    i += n;
  }
}

void NetworkClient::HandleHello(const std::vector<uint8_t>& hello) {
  std::string violation;
  const bool header = hello[0] == kMessageMarker && hello[1] == kHelloCode && hello[2] == 0x00;
  if (!header) {
    violation = "not a hello message";
  } else if (!IsKnownModelCode(hello[3]) || hello[4] != 0x20) {
    violation = "hello for an unknown model";
  }
  // Only the header decides acceptance; an unknown model is recorded as a violation but still
  // enters the command phase.
  if (header) {
    phase_ = Phase::kCommands;
    device_.ConnectionMessage(Command::kHello, hello, {kMessageMarker, 0x02, 0x00}, hello[3], violation);
  } else {
    closing_ = true;
    device_.ConnectionMessage(Command::kHello, hello, {kMessageMarker, 0x02, 0x01}, hello[3], violation);
  }
}

void NetworkClient::HandleLateMessage(const std::vector<uint8_t>& message) {
  if (message.size() == kShortMessageSize && message[1] == kGoodbyeCode && message[2] == 0x00) {
    phase_ = Phase::kEnded;
    closing_ = true;
    device_.ConnectionMessage(Command::kGoodbye, message, {}, 0, std::string());
    return;
  }
  const Command command = message[1] == kHelloCode ? Command::kHello : Command::kGoodbye;
  device_.ConnectionMessage(command, message, {}, 0,
                            command == Command::kHello ? "hello after the exchange"
                                                       : "unknown connection message");
}

std::vector<uint8_t> NetworkClient::NextChunk() {
  if (!holdsDevice_) {
    std::vector<uint8_t> out;
    // The swap empties refusal_, so HasOutput turns false and ShouldClose true.
    out.swap(refusal_);
    return out;
  }
  return device_.NextChunk();
}

bool NetworkClient::HasOutput() const {
  return holdsDevice_ ? device_.HasOutput() : !refusal_.empty();
}

bool NetworkClient::NextChunkIsContinuation() const {
  return holdsDevice_ && device_.NextChunkIsContinuation();
}

int NetworkClient::NextChunkDelayMs() const { return holdsDevice_ ? device_.NextChunkDelayMs() : 0; }

bool NetworkClient::ShouldClose() const {
  if (HasOutput()) return false;
  return closing_ || (holdsDevice_ && device_.Disconnected());
}

}  // namespace devicesim
