#pragma once
// The device's command blocks and the fixed parts of its replies. Every command is 64
// bytes, all zero except byte 0 (0x03), the opcode, the parameter and its arguments;
// numbers are little-endian.
#include <array>
#include <cstdint>

namespace tanzelot {

constexpr uint32_t kCommandSize = 64;
using CommandBlock = std::array<uint8_t, kCommandSize>;

namespace opcode {
constexpr uint8_t kStartScan = 0x08;
constexpr uint8_t kStatus = 0x09;
constexpr uint8_t kStop = 0x0A;
constexpr uint8_t kGeometry = 0x0B;
constexpr uint8_t kSetWindow = 0x0C;
constexpr uint8_t kStatusBlock = 0x0D;
constexpr uint8_t kReadBlock = 0x0E;
constexpr uint8_t kState = 0x0F;
constexpr uint8_t kInfoBlock = 0x12;
}  // namespace opcode

// Device types of the back end.
namespace device_type {
constexpr int kUsb = 240;
constexpr int kNetwork = 241;
constexpr int kOlderUsb = 242;
}  // namespace device_type

constexpr uint32_t kStatusBlockSize = 11;
constexpr uint32_t kOlderStatusBlockSize = 10;
constexpr uint32_t kInfoBlockSize = 11;
constexpr uint32_t kGeometryReplySize = 8;

// Status block and info block bits.
constexpr uint8_t kFeederLoadedBit = 0x01;   // byte 1
constexpr uint8_t kJamBit = 0x02;            // byte 1
constexpr uint8_t kOlderCoverBits = 0x44;    // byte 4, type 242
constexpr uint8_t kCoverMask = 0x23;         // byte 10, types 240 and 241

// The state reply that tells a page was cancelled at the device.
constexpr uint8_t kStateCancelled = 3;

// A block with byte 0, opcode and parameter set.
CommandBlock MakeCommand(uint8_t opcode, uint8_t parameter);
void PutU16(CommandBlock* block, int offset, uint16_t value);
void PutU32(CommandBlock* block, int offset, uint32_t value);

CommandBlock StartScanCommand(uint32_t totalBytes);
CommandBlock ReadBlockCommand(uint32_t length);

// The status byte (reply of 0x09) as a status: 0 ready, 1 jam (10), 2 machine error
// (15), 3 busy (16 when busy counts as an error, else 0), anything else 0.
int StatusFromStatusByte(uint8_t value, bool busyIsError);

struct DeviceGeometry {
  uint16_t pixelsPerLine;
  uint16_t lines;
};
DeviceGeometry ParseGeometryReply(const uint8_t reply[kGeometryReplySize]);

// Connection messages over TCP.
constexpr uint32_t kConnectMessageSize = 3;
constexpr uint32_t kHelloSize = 5;
constexpr std::array<uint8_t, 3> kGreetingReady = {0x04, 0x00, 0x00};
constexpr std::array<uint8_t, 3> kGreetingBusy = {0x04, 0x00, 0x01};
constexpr std::array<uint8_t, 3> kAcceptance = {0x04, 0x02, 0x00};
constexpr std::array<uint8_t, 3> kGoodbye = {0x04, 0x03, 0x00};
// The host hello for a model's hello code: {0x04, 0x01, 0x00, code, 0x20}; no code (0)
// gives {0x04, 0x01, 0x00, 0x00, 0x00}.
std::array<uint8_t, kHelloSize> HostHello(uint8_t modelCode);

}  // namespace tanzelot
