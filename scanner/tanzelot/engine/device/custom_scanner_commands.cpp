// The command exchanges of the device back end: one 64-byte block out, an exact reply
// in. A failed or short exchange is status 14 for the callers that name it.
#include "scanner/tanzelot/engine/device/wq_scanner_custom.h"
#include "scanner/tanzelot/engine/status/status_codes.h"

namespace tanzelot {

// Waits for the block read in flight, if there is one, and records in its buffer whether it
// succeeded. An index of -1 means nothing is pending, so repeated calls are harmless.
void WqScanner_Custom::CompletePendingRead() {
  if (inFlight_ < 0) return;
  ReadBuffer& buffer = buffers_[inFlight_];
  buffer.state = io_.WaitPending() == 0 ? BlockState::kComplete : BlockState::kFailed;
  inFlight_ = -1;
}

int WqScanner_Custom::WriteBytes(const uint8_t* bytes, uint32_t size) {
  uint32_t count = 0;
  const int result = io_.Write(bytes, size, &count, false);
  if (result != 0) return result;
  // A transfer that succeeds but moves fewer bytes than asked is treated as a failure.
  return count == size ? status::kOk : status::kNotReady;
}

int WqScanner_Custom::ReadBytes(uint8_t* bytes, uint32_t size) {
  uint32_t count = 0;
  const int result = io_.Read(bytes, size, &count, false);
  if (result != 0) return result;
  return count == size ? status::kOk : status::kNotReady;
}

int WqScanner_Custom::SendCommand(const CommandBlock& block) {
  // An outstanding block read has to finish first, so that its data is not mixed up with the reply
  // to this command.
  CompletePendingRead();
  return WriteBytes(block.data(), kCommandSize);
}

int WqScanner_Custom::StatusQuery(bool busyIsError) {
  uint8_t value = 0;
  if (SendCommand(MakeCommand(opcode::kStatus, 1)) != 0 || ReadBytes(&value, 1) != 0) return status::kNotReady;
  return StatusFromStatusByte(value, busyIsError);
}

// Reacts to busy alone. A jam, a machine error or a failed query passes as 0 here, so callers
// depend on their own exchange to notice a broken link.
int WqScanner_Custom::BusyCheck() {
  return StatusQuery(true) == status::kBusy ? status::kBusy22 : status::kOk;
}

int WqScanner_Custom::ReadStatusBlock() {
  if (BusyCheck() != 0) return status::kBusy22;
  const bool older = deviceType_ == device_type::kOlderUsb;
  const uint32_t size = older ? kOlderStatusBlockSize : kStatusBlockSize;
  // The older devices send ten bytes: the eleventh must not keep a stale cover bit.
  if (older) statusBlock_[kStatusBlockSize - 1] = 0;
  // The expected reply size doubles as the command's parameter: 10 for the older type, 11
  // otherwise.
  if (SendCommand(MakeCommand(opcode::kStatusBlock, static_cast<uint8_t>(size))) != 0 ||
      ReadBytes(statusBlock_, size) != 0) {
    return status::kNotReady;
  }
  return status::kOk;
}

int WqScanner_Custom::ReadState() {
  if (BusyCheck() != 0) return status::kBusy22;
  if (SendCommand(MakeCommand(opcode::kState, 1)) != 0 || ReadBytes(&deviceState_, 1) != 0) {
    return status::kNotReady;
  }
  return status::kOk;
}

int WqScanner_Custom::ReadInfoBlock(bool busyCheck) {
  // Callers that pass false skip the extra status exchange and send the command straight away.
  if (busyCheck && BusyCheck() != 0) return status::kBusy22;
  if (SendCommand(MakeCommand(opcode::kInfoBlock, kInfoBlockSize)) != 0 || ReadBytes(infoBlock_, kInfoBlockSize) != 0) {
    return status::kNotReady;
  }
  return status::kOk;
}

int WqScanner_Custom::Stop() {
  CompletePendingRead();
  if (BusyCheck() != 0) return status::kBusy22;
  // If the stop command cannot be sent, the result is whatever the device's status byte says, or
  // not ready when that query fails too.
  if (SendCommand(MakeCommand(opcode::kStop, 0)) != 0) return StatusQuery(true);
  return status::kOk;
}

bool WqScanner_Custom::CurrentDevice() const {
  return deviceType_ == device_type::kUsb || deviceType_ == device_type::kNetwork;
}

// Judges the block from the last ReadStatusBlock without asking the device, so that call has to
// come first. With mask 0x23, a byte of 0x20 means open and 0x04 does not; the older type gives 0
// here.
int WqScanner_Custom::CoverFromStatusBlock() const {
  return CurrentDevice() && (statusBlock_[10] & kCoverMask) ? status::kCoverOpen : status::kOk;
}

// Applies the same test to the block that ReadInfoBlock filled.
int WqScanner_Custom::CoverFromInfoBlock() const {
  return CurrentDevice() && (infoBlock_[10] & kCoverMask) ? status::kCoverOpen : status::kOk;
}

}  // namespace tanzelot
