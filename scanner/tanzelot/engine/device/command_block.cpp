/*
 * Builds the 64-byte command blocks and decodes the device's fixed replies, without any input or
 * output of its own. The specific commands start from MakeCommand, which zeroes the block, and
 * then write their arguments at fixed offsets.
 */
#include "scanner/tanzelot/engine/device/command_block.h"

#include "scanner/tanzelot/engine/status/status_codes.h"

namespace tanzelot {

CommandBlock MakeCommand(uint8_t op, uint8_t parameter) {
  CommandBlock block{};
  block[0] = 0x03;
  block[1] = op;
  block[2] = parameter;
  return block;
}

void PutU16(CommandBlock* block, int offset, uint16_t value) {
  (*block)[offset] = static_cast<uint8_t>(value);
  (*block)[offset + 1] = static_cast<uint8_t>(value >> 8);
}

void PutU32(CommandBlock* block, int offset, uint32_t value) {
  // Lowest byte first: 0x00012345 is stored as 45 23 01 00.
  for (int i = 0; i < 4; ++i) (*block)[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

CommandBlock StartScanCommand(uint32_t totalBytes) {
  CommandBlock block = MakeCommand(opcode::kStartScan, 4);
  PutU32(&block, 6, totalBytes);
  block[10] = 1;
  return block;
}

CommandBlock ReadBlockCommand(uint32_t length) {
  CommandBlock block = MakeCommand(opcode::kReadBlock, 4);
  PutU32(&block, 6, length);
  return block;
}

int StatusFromStatusByte(uint8_t value, bool busyIsError) {
  switch (value) {
    case 1:
      return status::kPaperJam;
    case 2:
      return status::kMachineError;
    case 3:
      // Busy is a state rather than a fault, so the caller chooses whether it counts.
      return busyIsError ? status::kBusy : status::kOk;
    default:
      return status::kOk;
  }
}

DeviceGeometry ParseGeometryReply(const uint8_t reply[kGeometryReplySize]) {
  DeviceGeometry g;
  // Uses the first four of the eight reply bytes; 00 0A reads as 0x0A00, or 2560 pixels.
  g.pixelsPerLine = static_cast<uint16_t>(reply[0] | (reply[1] << 8));
  g.lines = static_cast<uint16_t>(reply[2] | (reply[3] << 8));
  return g;
}

std::array<uint8_t, kHelloSize> HostHello(uint8_t modelCode) {
  if (modelCode == 0) return {0x04, 0x01, 0x00, 0x00, 0x00};
  return {0x04, 0x01, 0x00, modelCode, 0x20};
}

}  // namespace tanzelot
