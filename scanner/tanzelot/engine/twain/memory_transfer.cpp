#include <algorithm>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>

#include "scanner/tanzelot/engine/session/scan_thread_control.h"
#include "scanner/tanzelot/engine/status/exception_status.h"
#include "scanner/tanzelot/engine/status/status_codes.h"
#include "scanner/tanzelot/engine/transfer/image_store.h"
#include "scanner/tanzelot/engine/twain/devuvez.h"
#include "scanner/tanzelot/engine/twain/image_transfer_handlers.h"
#include "scanner/tanzelot/engine/twain/scanner_access_lock.h"
#include "scanner/tanzelot/engine/twain/scoped_flag.h"
#include "scanner/tanzelot/engine/twain/engine_steps.h"
#include "scanner/tanzelot/engine/twain/transfer_steps.h"

namespace tanzelot {
namespace {

constexpr int64_t kStripLimit = 65532;

// The host's buffer for one strip, never trusted: its flags, its size (the real size of
// a handle's block), a null pointer. A source-owned buffer is made here when the host
// asks for one.
class StripBuffer {
 public:
  StripBuffer(DeVuvez& engine, twain::TW_MEMORY& memory) : memory_(*engine.hostMemory), handle_(nullptr) {
    const twain::TW_UINT32 flags = memory.Flags;
    const bool pointer = (flags & twain::TWMF_POINTER) != 0;
    const bool handle = (flags & twain::TWMF_HANDLE) != 0;
    if (pointer == handle) return;  // exactly one of them
    if (memory.TheMem == nullptr && (flags & twain::TWMF_DSOWNS) != 0 && memory.Length > 0) {
      // The source owns the buffer: one block, kept for the page.
      TransferState& state = engine.transfer;
      if (state.sourceBuffer == nullptr || state.sourceBufferBytes != memory.Length) {
        FreeSourceBuffer(engine);
        AllocateSourceBuffer(engine, memory.Length);
      }
      if (state.sourceBuffer == nullptr) return;
      if (handle) memory.TheMem = state.sourceBuffer;
      sourceOwnedPointer_ = pointer;
      handle_ = state.sourceBuffer;
    } else if (handle) {
      handle_ = memory.TheMem;
    }
    if (handle_ != nullptr) {
      size_t real = 0;
      data_ = static_cast<uint8_t*>(memory_.Lock(handle_, &real));
      if (data_ == nullptr) return;
      locked_ = true;
      bytes_ = std::min<size_t>(real, memory.Length);
      // A pointer to the source's own block stays valid until the block is freed.
      if (sourceOwnedPointer_) memory.TheMem = data_;
    } else {
      data_ = static_cast<uint8_t*>(memory.TheMem);
      bytes_ = data_ ? memory.Length : 0;
    }
  }
  ~StripBuffer() {
    if (locked_) memory_.Unlock(handle_);
  }
  StripBuffer(const StripBuffer&) = delete;
  StripBuffer& operator=(const StripBuffer&) = delete;

  uint8_t* data() const { return data_; }
  size_t bytes() const { return data_ ? bytes_ : 0; }

  static void FreeSourceBuffer(DeVuvez& engine) {
    TransferState& state = engine.transfer;
    if (state.sourceBuffer) {
      engine.hostMemory->Unlock(state.sourceBuffer);
      engine.hostMemory->Free(state.sourceBuffer);
    }
    state.sourceBuffer = nullptr;
    state.sourceBufferBytes = 0;
  }

 private:
  HostMemory& memory_;
  void* handle_;
  uint8_t* data_ = nullptr;
  size_t bytes_ = 0;
  bool locked_ = false;
  bool sourceOwnedPointer_ = false;

  // The host reads a pointer into the source's block after the triplet returned (the
  // last strip after the transfer ended), so the block is locked from its allocation
  // until it is freed: a moveable block never moves under that pointer.
  static void AllocateSourceBuffer(DeVuvez& engine, twain::TW_UINT32 bytes) {
    HostMemory& memory = *engine.hostMemory;
    void* handle = memory.Allocate(bytes);
    if (handle == nullptr) return;
    size_t real = 0;
    if (memory.Lock(handle, &real) == nullptr) {
      memory.Free(handle);
      return;
    }
    engine.transfer.sourceBuffer = handle;
    engine.transfer.sourceBufferBytes = bytes;
  }
};

// The first strip of a page: the scan thread, the feeder check, and for pages that
// must be turned the whole page into the store first.
int StartMemoryPage(DeVuvez& engine, CallbackRecord& record) {
  TransferState& state = engine.transfer;
  int status = QueryImageInformation(engine, &state.info);
  const ImageInformation& info = state.info;
  if (status == status::kOk && !IsUsableImage(info)) status = status::kBadArgument;
  if (status != status::kOk) return status;
  state.imageRows = info.HostHeight();
  state.imageBytes = RowBytesOf(info.HostWidth(), info.bits) * state.imageRows;

  TheScannerAccess().Acquire(ScannerHolder::kHost);
  state.memoryHoldsScanner = true;
  state.memoryActive = true;
  status = CallScanWithOutput(engine, scan::kStartThread);
  if (status != status::kOk) return status;
  CheckFeederPaper(engine);
  if (info.flags != 0) {
    if (!state.store) state.store.reset(new (std::nothrow) WQ_MemBuffer(*engine.hostMemory));
    status = state.store ? ReadImageToBuffer(engine, record, *state.store, store_mode::kAnyStorage, 90)
                         : status::kNoMemory;
    record.returnCode = twain::TWRC_SUCCESS;
    record.conditionCode = twain::TWCC_SUCCESS;
  } else {
    status = CallScanWithOutput(engine, scan::kStartPage);
  }
  state.rowsDone = 0;
  state.bytesDone = 0;
  if (status == status::kOk && state.stripMode) {
    const int64_t longest = std::max(info.width, info.height);
    const int64_t bytes = PaddedRowBytesOf(longest, info.bits);
    try {
      state.rowBuffer.assign(static_cast<size_t>(bytes), 0);
    } catch (const std::bad_alloc&) {
      return status::kNoMemory;
    }
    state.bytesLeft = 0;
    state.columnOffset = 0;
  }
  return status;
}

bool StoredPage(const TransferState& state) { return state.info.flags != 0; }

// One row of the page into `row`: from the store (with a keep-alive for the idle
// device), else from the scan thread.
int NextRow(DeVuvez& engine, uint8_t* row, int64_t rowBytes) {
  TransferState& state = engine.transfer;
  if (StoredPage(state)) {
    const int status = state.store->ReadRows(row, static_cast<int32_t>(state.rowsDone), 1, static_cast<size_t>(rowBytes));
    CallScanWithOutput(engine, scan::kKeepAlive);
    return status;
  }
  return CallScanWithOutput(engine, scan::kReadLine, row, static_cast<int>(rowBytes));
}

// Strip mode: part of one row.
int ServePartialRow(DeVuvez& engine, twain::TW_IMAGEMEMXFER& xfer, StripBuffer& buffer) {
  TransferState& state = engine.transfer;
  const ImageInformation& info = state.info;
  const int64_t rowBytes = RowBytesOf(info.HostWidth(), info.bits);
  if (state.bytesLeft == 0) {
    const int status = NextRow(engine, state.rowBuffer.data(), rowBytes);
    if (status != status::kOk) return status;
    state.bytesLeft = rowBytes;
    state.columnOffset = 0;
  }
  int64_t pixels = kStripLimit / ((info.bits + 7) / 8) / 4 * (info.bits == 1 ? 32 : 4);
  pixels = std::min<int64_t>(pixels, info.HostWidth() - state.columnOffset);
  const int64_t bytes = (pixels * info.bits + 7) / 8;
  const int64_t from = state.columnOffset * info.bits / 8;
  if (bytes <= 0 || static_cast<size_t>(bytes) > buffer.bytes() ||
      static_cast<size_t>(from + bytes) > state.rowBuffer.size()) {
    return status::kBadArgument;
  }
  std::memcpy(buffer.data(), state.rowBuffer.data() + from, static_cast<size_t>(bytes));
  xfer.Compression = 0;
  xfer.Columns = static_cast<twain::TW_UINT32>(pixels);
  xfer.Rows = 1;
  xfer.BytesPerRow = static_cast<twain::TW_UINT32>(bytes);
  xfer.BytesWritten = xfer.BytesPerRow;
  xfer.XOffset = static_cast<twain::TW_UINT32>(state.columnOffset);
  xfer.YOffset = static_cast<twain::TW_UINT32>(state.rowsDone);
  if (bytes >= state.bytesLeft) {
    state.bytesLeft = 0;
    ++state.rowsDone;
  } else {
    state.bytesLeft -= bytes;
    state.columnOffset += pixels;
  }
  state.bytesDone += bytes;
  return status::kOk;
}

// Whole rows, top-down, each padded to 4 bytes.
int ServeRows(DeVuvez& engine, twain::TW_IMAGEMEMXFER& xfer, StripBuffer& buffer) {
  TransferState& state = engine.transfer;
  const ImageInformation& info = state.info;
  const int64_t rowBytes = RowBytesOf(info.HostWidth(), info.bits);
  const int64_t padded = PaddedRowBytesOf(info.HostWidth(), info.bits);
  int64_t rows = std::min<int64_t>({state.imageRows - state.rowsDone, padded > kStripLimit ? 1 : kStripLimit / padded,
                                    state.imageRows / 16});
  if (rows < 1) rows = 1;
  // A buffer too small for a row gets nothing.
  if (padded <= 0 || static_cast<size_t>(padded) > buffer.bytes()) return status::kBadArgument;
  rows = std::min<int64_t>(rows, static_cast<int64_t>(buffer.bytes() / static_cast<size_t>(padded)));

  int status = status::kOk;
  int64_t done = 0;
  for (; done < rows && status == status::kOk; ++done) {
    uint8_t* row = buffer.data() + done * padded;
    std::memset(row + rowBytes, 0, static_cast<size_t>(padded - rowBytes));
    status = NextRow(engine, row, rowBytes);
    if (status == status::kOk) ++state.rowsDone;
    else break;
  }
  xfer.Compression = 0;
  xfer.Columns = static_cast<twain::TW_UINT32>(info.HostWidth());
  xfer.BytesPerRow = static_cast<twain::TW_UINT32>(padded);
  xfer.Rows = static_cast<twain::TW_UINT32>(done);
  xfer.XOffset = 0;
  xfer.YOffset = static_cast<twain::TW_UINT32>(state.rowsDone - done);
  xfer.BytesWritten = static_cast<twain::TW_UINT32>(done * padded);
  state.bytesDone += done * rowBytes;
  return status;
}

// The page is over (done, cancelled or failed): the thread ends and the scanner is free,
// whatever the ending steps throw.
void EndMemoryPage(DeVuvez& engine, CallbackRecord& record, int* status) {
  TransferState& state = engine.transfer;
  const int ending = StatusOfStep([&] {
    if (StoredPage(state) || !engine.scanThread.started()) {
      if (engine.scanThread.started()) CallScanWithOutput(engine, scan::kStopThread);
      return status::kOk;
    }
    const int ended = EndPageWithCodes(engine, record, *status);
    const int stopped = CallScanWithOutput(engine, scan::kStopThread);
    return ended != status::kOk ? ended : stopped;
  });
  if (*status == status::kOk) *status = ending;
  if (state.store) state.store->Free();
  // A source-owned strip buffer stays: the host reads the last strip after this returns.
  std::vector<uint8_t>().swap(state.rowBuffer);
  state.rowsDone = 0;
  state.bytesDone = 0;
  state.bytesLeft = 0;
  state.columnOffset = 0;
  state.memoryActive = false;
  if (state.memoryHoldsScanner) {
    state.memoryHoldsScanner = false;
    TheScannerAccess().Release(ScannerHolder::kHost);
  }
}

// Every message waiting on the host's thread, each offered to the source first; a quit
// message stays for the host's own loop.
void PumpWaitingHostMessages(DeVuvez& engine) {
  HostMessagePump pump = CurrentHostMessagePump();
  if (pump == nullptr) return;
  while (pump(&engine) == PumpResult::kHandled) {
  }
}

// One strip of the page, the first one starting it; a page that ends here (done or
// failed) is ended.
int ServeStrip(DeVuvez& engine, twain::TW_IMAGEMEMXFER* xfer, CallbackRecord& record) {
  TransferState& state = engine.transfer;
  int status = status::kOk;
  if (!state.memoryActive) status = StartMemoryPage(engine, record);

  if (status == status::kOk) {
    twain::TW_MEMORY memory;
    std::memcpy(&memory, &xfer->Memory, sizeof(memory));
    StripBuffer buffer(engine, memory);
    std::memcpy(&xfer->Memory, &memory, sizeof(memory));
    if (buffer.data() == nullptr) {
      status = status::kBadArgument;
    } else {
      status = state.stripMode ? ServePartialRow(engine, *xfer, buffer) : ServeRows(engine, *xfer, buffer);
    }
  }
  if (status == status::kOk && state.imageRows > 0) {
    int percent = StoredPage(state) ? static_cast<int>(state.rowsDone * 10 / state.imageRows + 90)
                                    : static_cast<int>(state.rowsDone * 100 / state.imageRows);
    CallbackRecord progress{};
    progress.input = &percent;
    progress.inputSize = sizeof(percent);
    status = engine.CallEvent(event::kProgress, &progress);
    // A stored page is served from memory without waiting for the scan thread, so
    // nothing else would let the progress dialog (and its Cancel) see its messages.
    if (status == status::kOk && StoredPage(state)) PumpWaitingHostMessages(engine);
  }

  if (status == status::kOk && state.rowsDone < state.imageRows) {
    record.returnCode = twain::TWRC_SUCCESS;
    record.conditionCode = twain::TWCC_SUCCESS;
  } else {
    EndMemoryPage(engine, record, &status);
    SetTransferCodes(engine, record, status, true);
  }
  return status;
}

// Frees a strip buffer the host asked the source to own, once the host is done with
// the page.
void ReleaseSourceStripBuffer(DeVuvez& engine) { StripBuffer::FreeSourceBuffer(engine); }

}  // namespace

void EndHostTransfer(DeVuvez& engine) {
  AbandonMemoryTransfer(engine);
  ReleaseSourceStripBuffer(engine);
  if (engine.scanThread.started()) CallScanWithOutput(engine, scan::kStopThread);
}

void AbandonMemoryTransfer(DeVuvez& engine) {
  if (!engine.transfer.memoryActive) return;
  CallbackRecord record{};
  int status = status::kCancelled;
  EndMemoryPage(engine, record, &status);
}

int HandleMemoryTransfer(DeVuvez& engine, twain::TW_IDENTITY*, uint32_t, uint16_t, uint16_t, void* data,
                         CallbackRecord& record) {
  if (!engine.transferReady) return RefuseOutOfSequence(record);
  ScopedFlag running(engine.transfer.transferRunning);
  try {
    return ServeStrip(engine, static_cast<twain::TW_IMAGEMEMXFER*>(data), record);
  } catch (...) {
    // The page cannot go on: it ends as a failed one and the scanner is let go. The
    // boundary answers for the exception.
    if (engine.transfer.memoryActive) {
      CallbackRecord ended{};
      int failure = StatusOfCurrentException();
      EndMemoryPage(engine, ended, &failure);
    }
    throw;
  }
}

}  // namespace tanzelot
