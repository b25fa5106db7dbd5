/*
 * Answers the image information, memory set-up, native and file triplets, and holds the
 * page-reading steps beneath them. A transfer starts the scan thread, asks for the image's size,
 * reads the page row by row into a store, ends the page, stops the thread and checks the feeder.
 * The native transfer then hands the host a memory block, while the file transfer writes the store
 * out as a BMP. Status values travel up through these steps, and the first failure is the one
 * kept. The handlers turn the final status into the host's return and condition codes.
 */
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <vector>

#include "scanner/tanzelot/engine/status/exception_status.h"
#include "scanner/tanzelot/engine/status/status_codes.h"
#include "scanner/tanzelot/engine/twain/bmp_file_writer.h"
#include "scanner/tanzelot/engine/transfer/image_store.h"
#include "scanner/tanzelot/engine/twain/devuvez.h"
#include "scanner/tanzelot/engine/twain/image_transfer_handlers.h"
#include "scanner/tanzelot/engine/twain/scanner_access_lock.h"
#include "scanner/tanzelot/engine/twain/scoped_flag.h"
#include "scanner/tanzelot/engine/twain/engine_steps.h"
#include "scanner/tanzelot/engine/twain/transfer_steps.h"

namespace tanzelot {
namespace {

constexpr int64_t kPhotoshopRowLimit = 65532;
constexpr uint32_t kMinimumMemoryBuffer = 65536;

// Refuses with the image-information answer's condition.
int RefuseImage(CallbackRecord& record, int status) {
  record.returnCode = twain::TWRC_FAILURE;
  record.conditionCode = twain::TWCC_BADVALUE;
  return status;
}

// The one-triplet transfers stop their scan thread and check the feeder before
// returning; a failed stop is the page's failure when nothing failed before.
int StopThreadAndCheckFeeder(DeVuvez& engine, int status) {
  const int stopped = CallScanWithOutput(engine, scan::kStopThread);
  CheckFeederPaper(engine);
  return status == status::kOk ? stopped : status;
}

// The one-triplet transfers' page: the scan thread from start to stop, and the page into
// `store`. An exception on the way still stops the thread before it goes on to the
// boundary.
int ScanPageInto(DeVuvez& engine, CallbackRecord& record, WQ_MemBuffer& store, void** handle) {
  int status = CallScanWithOutput(engine, scan::kStartThread);
  // A thread that did not start is not stopped, and the feeder is not checked.
  if (status != status::kOk) return status;
  try {
    status = ReadImageToBuffer(engine, record, store, store_mode::kHostBlock, 100);
    // Only the native transfer asks for the handle; the file transfer passes null, and the image
    // stays in the store for the BMP writer.
    if (status == status::kOk && handle != nullptr) status = store.DetachHandle(handle);
  } catch (...) {
    StatusOfStep([&] { return CallScanWithOutput(engine, scan::kStopThread); });
    throw;
  }
  return StopThreadAndCheckFeeder(engine, status);
}

}  // namespace

int CallScanWithOutput(DeVuvez& engine, int code, void* output, int outputSize) {
  CallbackRecord r{};
  r.output = output;
  r.outputSize = outputSize;
  return engine.CallScan(code, &r);
}

bool IsUsableImage(const ImageInformation& info) {
  const bool bitsKnown = info.bits == 1 || info.bits == 8 || info.bits == 16 || info.bits == 24 || info.bits == 48;
  return bitsKnown && info.width > 0 && info.height > 0 && info.flags >= 0 && info.flags <= 7;
}

int64_t RowBytesOf(int64_t pixels, int bits) {
  if (pixels <= 0 || bits <= 0 || pixels > std::numeric_limits<int32_t>::max()) return 0;
  // Rounds up to whole bytes: 2550 pixels of 1 bit give (2550 + 7) / 8 = 319.
  return (pixels * bits + 7) / 8;
}

// Rounds the row up to a multiple of four bytes, so 319 becomes 320.
int64_t PaddedRowBytesOf(int64_t pixels, int bits) { return (RowBytesOf(pixels, bits) + 3) / 4 * 4; }

int QueryImageInformation(DeVuvez& engine, ImageInformation* info) {
  *info = ImageInformation{};
  return CallScanWithOutput(engine, scan::kImageInfo, info, static_cast<int>(sizeof(*info)));
}

void SetTransferCodes(DeVuvez& engine, CallbackRecord& record, int status, bool report) {
  const TwainResult result = TransferResult(status);
  record.returnCode = result.returnCode;
  record.conditionCode = result.conditionCode;
  // A cancelled page still sets the host's codes but is not reported as an error.
  if (report && status != status::kOk && status != status::kCancelled) engine.ReportStatus(status);
}

// Ends the page on success and failure alike, passing the scan callback the codes the host would
// get. A failure of the end itself counts only when the page was good until then, and the codes
// are then set again to match.
int EndPageWithCodes(DeVuvez& engine, CallbackRecord& record, int status) {
  SetTransferCodes(engine, record, status, false);
  CallbackRecord end{};
  end.returnCode = record.returnCode;
  end.conditionCode = record.conditionCode;
  const int ended = engine.CallScan(scan::kEndPage, &end);
  if (status == status::kOk && ended != status::kOk) {
    status = ended;
    SetTransferCodes(engine, record, status, false);
  }
  return status;
}

int ReadImageToBuffer(DeVuvez& engine, CallbackRecord& record, WQ_MemBuffer& store, int mode, int share) {
  ImageInformation info;
  int status = QueryImageInformation(engine, &info);
  if (status != status::kOk) return status;
  if (!IsUsableImage(info)) return status::kBadArgument;
  engine.transfer.info = info;

  const int64_t rowBytes = RowBytesOf(info.width, info.bits);
  // The row size is passed to the scan callback as an int, so a larger row cannot be read.
  if (rowBytes <= 0 || rowBytes > std::numeric_limits<int>::max()) return status::kNoMemory;
  std::vector<uint8_t> row;
  try {
    row.resize(static_cast<size_t>(rowBytes));
  } catch (const std::bad_alloc&) {
    return status::kNoMemory;
  }
  // The store is made with the host's width and height, while the rows below are read and counted
  // with the scanner's own.
  status = store.Create(info.flags, info.HostWidth(), info.HostHeight(), info.bits, info.dpi, mode);
  if (status != status::kOk) return status;
  if (mode != store_mode::kHostBlock) store.SetSwapFlags(false, false);

  status = CallScanWithOutput(engine, scan::kStartPage);
  if (status != status::kOk) return status;
  // Once the page has started, a failed row or progress call only leaves the loop, so
  // EndPageWithCodes still runs.
  for (int32_t i = 0; i < info.height && status == status::kOk; ++i) {
    status = CallScanWithOutput(engine, scan::kReadLine, row.data(), static_cast<int>(rowBytes));
    if (status == status::kOk) status = store.WriteRow(row.data(), i);
    if (status == status::kOk) {
      // With share 100 and 3300 rows, the row at index 1649 gives 100 * 1650 / 3300 = 50. The
      // product is formed in 64 bits so that tall images cannot overflow it.
      int percent = static_cast<int>(static_cast<int64_t>(share) * (i + 1) / info.height);
      CallbackRecord progress{};
      progress.input = &percent;
      progress.inputSize = sizeof(percent);
      // The event callback's status goes into the loop condition, so a callback that returns a
      // failure stops the page.
      status = engine.CallEvent(event::kProgress, &progress);
    }
  }
  return EndPageWithCodes(engine, record, status);
}

int HandleImageInfo(DeVuvez& engine, twain::TW_IDENTITY*, uint32_t, uint16_t, uint16_t, void* data,
                    CallbackRecord& record) {
  if (!engine.transferReady) return RefuseOutOfSequence(record);
  auto* out = static_cast<twain::TW_IMAGEINFO*>(data);
  std::memset(out, 0, sizeof(*out));
  ImageInformation info;
  int status = QueryImageInformation(engine, &info);
  // Both stay 0 when the image is refused, which makes the row and byte counts stored at the end 0
  // as well.
  int64_t hostWidth = 0, hostHeight = 0;
  if (status != status::kOk) {
    RefuseImage(record, status);
  } else if (!IsUsableImage(info)) {
    status = RefuseImage(record, status::kBadArgument);
  } else {
    hostWidth = info.HostWidth();
    hostHeight = info.HostHeight();
    out->XResolution = {static_cast<twain::TW_INT16>(info.dpi), 0};
    out->YResolution = out->XResolution;
    out->ImageWidth = static_cast<twain::TW_INT32>(hostWidth);
    out->ImageLength = static_cast<twain::TW_INT32>(hostHeight);
    const bool colour = info.bits == 24 || info.bits == 48;
    out->SamplesPerPixel = colour ? 3 : 1;
    // Colour bits are shared among three samples: 24 gives 8 each, 48 gives 16 each.
    const twain::TW_INT16 sample = static_cast<twain::TW_INT16>(colour ? info.bits / 3 : info.bits);
    for (int i = 0; i < out->SamplesPerPixel; ++i) out->BitsPerSample[i] = sample;
    out->BitsPerPixel = static_cast<twain::TW_INT16>(info.bits);
    out->PixelType = info.bits == 1 ? twain::TWPT_BW : colour ? twain::TWPT_RGB : twain::TWPT_GRAY;
  }
  const int64_t rowBytes = RowBytesOf(hostWidth, info.bits);
  // The limit itself still fits: 21844 pixels of 24 bits make 65532 bytes and leave strip mode
  // off, while 21845 make 65535 and turn it on. For other hosts the flag is not touched.
  if (engine.photoshopHost) engine.transfer.stripMode = rowBytes > kPhotoshopRowLimit;
  engine.transfer.imageRows = hostHeight;
  engine.transfer.imageBytes = rowBytes * hostHeight;
  return status;
}

int HandleSetupMemXfer(DeVuvez& engine, twain::TW_IDENTITY*, uint32_t, uint16_t, uint16_t, void* data,
                       CallbackRecord& record) {
  if (!engine.transferReady) return RefuseOutOfSequence(record);
  ImageInformation info;
  uint32_t size = kMinimumMemoryBuffer;
  // When the image is unknown or unusable, the minimum is answered instead of a failure.
  if (!engine.photoshopHost && QueryImageInformation(engine, &info) == status::kOk && IsUsableImage(info)) {
    // The buffer holds at least one whole row, rounded up to 16 bytes: 76500 becomes 76512, which
    // replaces the 65536 minimum.
    const int64_t rounded = (RowBytesOf(info.HostWidth(), info.bits) + 15) / 16 * 16;
    if (rounded > size && rounded <= std::numeric_limits<uint32_t>::max()) size = static_cast<uint32_t>(rounded);
  }
  auto* out = static_cast<twain::TW_SETUPMEMXFER*>(data);
  out->MinBufSize = size;
  out->MaxBufSize = size;
  out->Preferred = size;
  return status::kOk;
}

int HandleNativeTransfer(DeVuvez& engine, twain::TW_IDENTITY*, uint32_t, uint16_t, uint16_t, void* data,
                         CallbackRecord& record) {
  // Only after MSG_XFERREADY: before it there is no page to take.
  if (!engine.transferReady) return RefuseOutOfSequence(record);
  ScopedFlag running(engine.transfer.transferRunning);
  WQ_MemBuffer store(*engine.hostMemory);
  void* handle = nullptr;
  int status;
  try {
    // The scanner is held just for the scan; this block ends before the codes are set.
    HostScannerHold hold;
    status = ScanPageInto(engine, record, store, &handle);
  } catch (...) {
    if (handle != nullptr) engine.hostMemory->Free(handle);
    throw;
  }
  if (status == status::kOk) {
    *static_cast<void**>(data) = handle;
  } else if (handle != nullptr) {
    // The handle may already be detached when stopping the thread fails. The host is given nothing
    // then, so the block is freed here.
    engine.hostMemory->Free(handle);
  }
  // Set from the final status, since detaching the handle or stopping the thread can fail after
  // the page's end set its codes.
  SetTransferCodes(engine, record, status, true);
  engine.transfer.rowsDone = 0;
  engine.transfer.bytesDone = 0;
  return status;
}

int HandleFileTransfer(DeVuvez& engine, twain::TW_IDENTITY*, uint32_t, uint16_t, uint16_t, void*,
                       CallbackRecord& record) {
  if (!engine.transferReady) return RefuseOutOfSequence(record);
  ScopedFlag running(engine.transfer.transferRunning);
  // One byte longer than the host's field and zeroed, so a name that fills the whole field is
  // still terminated.
  char name[sizeof(engine.currentFileSetup.FileName) + 1] = {};
  std::memcpy(name, engine.currentFileSetup.FileName, sizeof(engine.currentFileSetup.FileName));

  // The store object is kept in the engine for later file transfers; its image is freed after each
  // one.
  if (!engine.transfer.store) engine.transfer.store.reset(new (std::nothrow) WQ_MemBuffer(*engine.hostMemory));
  WQ_MemBuffer* store = engine.transfer.store.get();
  ImageInformation info;
  // Asked before the thread starts, so a scanner that cannot describe its image fails the transfer
  // without a scan.
  int status = store ? QueryImageInformation(engine, &info) : status::kNoMemory;
  try {
    if (status == status::kOk) {
      HostScannerHold hold;
      status = ScanPageInto(engine, record, *store, nullptr);
    }
    // The file is written after the hold's block has ended, so a slow disk does not keep the
    // scanner.
    if (status == status::kOk) status = WriteBmpFile(name, *store);
  } catch (...) {
    // The store is not null here: without one the status is kNoMemory, and neither step in the try
    // block runs.
    store->Free();
    throw;
  }
  if (store) store->Free();
  SetTransferCodes(engine, record, status, true);
  engine.transfer.rowsDone = 0;
  engine.transfer.bytesDone = 0;
  return status;
}

}  // namespace tanzelot
