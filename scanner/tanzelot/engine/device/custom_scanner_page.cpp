// A page: the device scan is started with the status checks, the window, the geometry
// and the start command; the image then comes in blocks of whole device lines, one
// block read ahead while the current one is handed out line by line.
#include <cstring>
#include <new>

#include "scanner/tanzelot/engine/device/device_line.h"
#include "scanner/tanzelot/engine/device/device_timings.h"
#include "scanner/tanzelot/engine/device/page_geometry.h"
#include "scanner/tanzelot/engine/device/wq_scanner_custom.h"
#include "scanner/tanzelot/engine/status/status_codes.h"

namespace tanzelot {
namespace {

constexpr uint32_t kBufferSize = 65536;
constexpr uint32_t kRecheckInterval = 0x200000;
constexpr uint32_t kMaxDeviceLine = 65535;

}  // namespace

uint32_t WqScanner_Custom::HostLineLength() const {
  return static_cast<uint32_t>(LineBytes(pageParams_.scanWidth, DeviceBitsPerPixel(pageParams_.scanFormat)));
}

void WqScanner_Custom::ReleaseBuffers() {
  // A block still on its way ends first: the transfer writes into its buffer until then.
  CompletePendingRead();
  for (ReadBuffer& buffer : buffers_) {
    buffer.data.reset();
    buffer.state = BlockState::kFree;
    buffer.length = 0;
  }
}

int WqScanner_Custom::StartPage(ScanParameters* params) {
  std::lock_guard<std::recursive_mutex> hold(accessLock_);
  if (params == nullptr) return status::kBadArgument;
  std::memcpy(&pageParams_, params, sizeof(pageParams_));
  int result = ComputePageSize(&pageParams_, true, false);
  // A page without a pixel or a line would make empty lines and an empty window.
  if (result == status::kOk && (pageParams_.scanWidth <= 0 || pageParams_.scanHeight <= 0)) {
    result = status::kBadArgument;
  }
  if (result == status::kOk) result = CheckWindowCodes(pageParams_);
  if (result != status::kOk) {
    EndPage(result);
    return result;
  }
  params->scanWidth = pageParams_.scanWidth;
  params->scanHeight = pageParams_.scanHeight;

  ReleaseBuffers();
  consumed_ = nextCheck_ = blockSize_ = totalBytes_ = toRequest_ = 0;
  pixelsPerLine_ = bytesPerLine_ = 0;
  pageLines_ = pageParams_.scanHeight;
  for (ReadBuffer& buffer : buffers_) {
    buffer.data.reset(new (std::nothrow) uint8_t[kBufferSize]);
    if (!buffer.data) result = status::kNoMemory;
  }
  if (result == status::kOk) result = RestoreLostLink();
  if (result == status::kOk) result = StartDeviceScan();
  if (result != status::kOk) EndPage(result);
  return result;
}

int WqScanner_Custom::StartDeviceScan() {
  int result = BusyCheck();
  if (result == status::kOk) result = ReadStatusBlock();
  if (result == status::kOk) result = BusyCheck();
  if (result != status::kOk) return result;
  if (statusBlock_[1] & kJamBit) return status::kPaperJam;
  if (deviceType_ == device_type::kOlderUsb) {
    if (statusBlock_[4] & kOlderCoverBits) return status::kCoverOpen;
  } else if (statusBlock_[10] & kCoverMask) {
    return status::kCoverOpen;
  }
  result = StatusQuery(true);
  if (result != status::kOk) return result;

  CommandBlock window{};
  result = BuildSetWindow(pageParams_, deviceType_, (statusBlock_[1] & kFeederLoadedBit) != 0, &window);
  if (result != status::kOk) return result;

  const auto exchangeFailed = [this] {
    StatusQuery(true);
    return status::kNotReady;
  };
  uint8_t reply[kGeometryReplySize] = {};
  if (SendCommand(window) != 0) return exchangeFailed();
  if (SendCommand(MakeCommand(opcode::kGeometry, kGeometryReplySize)) != 0) return exchangeFailed();
  if (ReadBytes(reply, kGeometryReplySize) != 0) return exchangeFailed();

  // The device's geometry sizes every buffer and copy that follows: a line that is
  // empty, longer than a block or narrower than the host line is refused here.
  const DeviceGeometry geometry = ParseGeometryReply(reply);
  const int64_t lineBytes = LineBytes(geometry.pixelsPerLine, DeviceBitsPerPixel(pageParams_.scanFormat));
  if (geometry.pixelsPerLine == 0 || geometry.lines == 0 || lineBytes > kMaxDeviceLine ||
      geometry.pixelsPerLine < pageParams_.scanWidth) {
    return status::kNotReady;
  }
  const uint32_t total = static_cast<uint32_t>(lineBytes) * geometry.lines;
  if (SendCommand(StartScanCommand(total)) != 0) return exchangeFailed();

  pixelsPerLine_ = geometry.pixelsPerLine;
  bytesPerLine_ = static_cast<int32_t>(lineBytes);
  totalBytes_ = toRequest_ = total;
  blockSize_ = BlockSizeFor(static_cast<uint32_t>(lineBytes));
  return status::kOk;
}

int WqScanner_Custom::RecheckDuringPage() {
  int result = status::kOk;
  if (CurrentDevice()) {
    result = ReadInfoBlock(true);
    if (result == status::kOk) result = CoverFromInfoBlock();
    if (result != status::kOk) return result;
  }
  result = StatusQuery(true);
  if (result == status::kOk) result = ReadState();
  if (result != status::kOk) return result;
  return deviceState_ == kStateCancelled ? status::kCancelled : status::kOk;
}

int WqScanner_Custom::RequestBlock(int index) {
  // Status is looked at on the first block and then once per 2 MB; nothing is on its
  // way here, so the checks cannot cut into a block.
  if (toRequest_ == totalBytes_ || nextCheck_ < consumed_) {
    nextCheck_ += kRecheckInterval;
    const int result = RecheckDuringPage();
    if (result != status::kOk) return result;
  }
  ReadBuffer& buffer = buffers_[index];
  const uint32_t length = toRequest_ < blockSize_ ? toRequest_ : blockSize_;
  buffer.length = length;
  buffer.state = BlockState::kRequested;
  uint32_t count = 0;
  if (SendCommand(ReadBlockCommand(length)) != 0 || io_.Read(buffer.data.get(), length, &count, true) != 0) {
    buffer.state = BlockState::kFree;
    return status::kNotReady20;
  }
  inFlight_ = index;
  toRequest_ -= length;
  return status::kOk;
}

int WqScanner_Custom::ReadDeviceLine(uint8_t* host, uint32_t hostLength) {
  const uint32_t lineBytes = static_cast<uint32_t>(bytesPerLine_);
  if (blockSize_ == 0 || static_cast<uint64_t>(consumed_) + lineBytes > totalBytes_) return status::kWrongState;
  const int current = static_cast<int>((consumed_ / blockSize_) % 2);
  const uint32_t offset = consumed_ % blockSize_;
  ReadBuffer& buffer = buffers_[current];

  if (buffer.state == BlockState::kFree) {
    const int result = RequestBlock(current);
    if (result != status::kOk) return result;
  }
  if (buffer.state == BlockState::kRequested) CompletePendingRead();
  if (buffer.state == BlockState::kFailed) {
    buffer.state = BlockState::kFree;
    return status::kNotReady20;
  }

  // Read ahead: the next block travels while this one is handed out.
  ReadBuffer& next = buffers_[1 - current];
  if (toRequest_ > 0 && next.state == BlockState::kFree && inFlight_ < 0) {
    const int result = RequestBlock(1 - current);
    if (result != status::kOk) return result;
  }

  int result = status::kOk;
  if (host != nullptr) {
    result = ConvertDeviceLine(pageParams_.scanFormat, host, hostLength, buffer.data.get() + offset,
                               static_cast<uint32_t>(pixelsPerLine_));
  }
  consumed_ += lineBytes;
  if (offset + lineBytes >= buffer.length) buffer.state = BlockState::kFree;
  return result;
}

int WqScanner_Custom::FinishPageReads() {
  const uint32_t lineBytes = static_cast<uint32_t>(bytesPerLine_);
  while (static_cast<uint64_t>(consumed_) + lineBytes <= totalBytes_) {
    const int result = ReadDeviceLine(nullptr, 0);
    if (result != status::kOk) return result;
  }
  if (toRequest_ >= lineBytes) return status::kWrongState;
  int result = status::kOk;
  if (CurrentDevice()) {
    result = ReadInfoBlock(false);
    if (result == status::kOk) result = CoverFromInfoBlock();
    if (result != status::kOk) return result;
  }
  result = StatusQuery(false);
  if (result == status::kOk) result = ReadState();
  if (result != status::kOk) return result;
  return deviceState_ == kStateCancelled ? status::kCancelled : status::kOk;
}

int WqScanner_Custom::AfterMachineError() {
  PauseMs(CurrentDeviceTimings().machineErrorPauseMs);
  const int result = StatusQuery(true);
  // The device may be ready again by now; the page is still lost.
  return result != status::kOk ? result : status::kMachineError;
}

int WqScanner_Custom::ReadLine(uint8_t* line) {
  std::lock_guard<std::recursive_mutex> hold(accessLock_);
  if (line == nullptr) return status::kBadArgument;
  if (!buffers_[0].data || blockSize_ == 0) return status::kWrongState;
  int result = ReadDeviceLine(line, HostLineLength());
  if (result == status::kOk && consumed_ / static_cast<uint32_t>(bytesPerLine_) == static_cast<uint32_t>(pageLines_)) {
    result = FinishPageReads();
  }
  if (result == status::kMachineError) result = AfterMachineError();
  // A failed page is over: later lines are refused instead of asking the device again.
  if (result != status::kOk) blockSize_ = 0;
  return result;
}

int WqScanner_Custom::EndPage(int code) {
  std::lock_guard<std::recursive_mutex> hold(accessLock_);
  if (code != status::kOk) Stop();
  int s = StatusQuery(false);
  if (s == status::kMachineError) {
    Stop();
    s = StatusQuery(true);
  }
  if (s == status::kOk) s = ReadStatusBlock();
  ReleaseBuffers();
  if (s == status::kBusy || s == status::kBusy19 || s == status::kBusy22) s = status::kOk;
  ++pageCount_;
  return code != status::kOk ? code : s;
}

}  // namespace tanzelot
