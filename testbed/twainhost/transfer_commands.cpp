// The image transfer steps of tanzhost's session command: image information, memory
// set-up and the native, memory and file transfers, each turned into a BMP file so that
// the three mechanisms can be compared with the same checker.
#include "testbed/twainhost/transfer_commands.h"

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "testbed/imagecheck/bmp_file.h"
#include "testbed/twainhost/call_report.h"
#include "testbed/twainhost/capability_text.h"
#include "testbed/twainhost/commands.h"
#include "testbed/twainhost/source_manager.h"

namespace tanzhost {
namespace {

using namespace twain;

// TWFF_BMP, the file format of the public standard.
constexpr TW_UINT16 kFileFormatBmp = 2;

// Sizes the host accepts from a source before it allocates anything.
constexpr TW_UINT32 kLargestBuffer = 64u << 20;
// 32768 pixels. The pixels of the largest 24-bit page take 32768 * 3 * 32768 = 3221225472 bytes,
// which still fits the 32-bit size fields of a BMP file.
constexpr int32_t kLargestSide = 1 << 15;
// Size of a BITMAPINFOHEADER; Native reads fields up to byte 35 and so needs a block at least this
// long.
constexpr size_t kInfoHeaderSize = 40;

// A global memory block the host owns.
class OwnedGlobal {
 public:
  // Takes over the handle. Null is allowed and means there is nothing to free, which Memory uses
  // when no host handle is wanted.
  explicit OwnedGlobal(HGLOBAL handle) : handle_(handle) {}
  ~OwnedGlobal() {
    if (handle_) GlobalFree(handle_);
  }
  OwnedGlobal(const OwnedGlobal&) = delete;
  OwnedGlobal& operator=(const OwnedGlobal&) = delete;
  HGLOBAL get() const { return handle_; }

 private:
  HGLOBAL handle_;
};

// A global block locked for the lifetime of the view.
class GlobalView {
 public:
  // The members are initialised in declaration order, so size_ can rely on bytes_. A null handle
  // or a failed lock gives null bytes and size 0. GlobalSize may be larger than the size asked for
  // at allocation.
  explicit GlobalView(HGLOBAL handle)
      : handle_(handle), bytes_(handle ? static_cast<uint8_t*>(GlobalLock(handle)) : nullptr),
        size_(bytes_ ? GlobalSize(handle) : 0) {}
  ~GlobalView() {
    if (bytes_) GlobalUnlock(handle_);
  }
  GlobalView(const GlobalView&) = delete;
  GlobalView& operator=(const GlobalView&) = delete;
  uint8_t* bytes() const { return bytes_; }
  size_t size() const { return size_; }

 private:
  HGLOBAL handle_;
  uint8_t* bytes_;
  size_t size_;
};

// Closes the file on the early returns of WriteFileParts, where the result of closing no longer
// matters.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// Writes `parts` one after the other; false when the file cannot be written in full.
bool WriteFileParts(const std::string& path, std::initializer_list<std::pair<const void*, size_t>> parts) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  for (const auto& part : parts) {
    if (part.second != 0 && std::fwrite(part.first, 1, part.second, file.get()) != part.second) return false;
  }
  // Buffered data may reach the disk only now, so a full disk can first show up here. release()
  // keeps the deleter from closing the file a second time.
  return std::fclose(file.release()) == 0;
}

// These readers use memcpy because a header field at an arbitrary byte offset need not be aligned
// for its type. The bytes are taken in the machine's own order, little-endian on Windows as in a
// DIB.
uint32_t Read32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
int32_t ReadI32(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
uint16_t Read16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

std::string Fix32Text(const TW_FIX32& value) {
  char text[32];
  // Frac counts 65536ths and is added to Whole also when Whole is negative: 8 and 32768 give 8.5,
  // -1 and 32768 give -0.5.
  std::snprintf(text, sizeof(text), "%g", value.Whole + value.Frac / 65536.0);
  return text;
}

std::string Size(long width, long height) { return std::to_string(width) + "x" + std::to_string(height); }

// Collects memory-transfer strips into one top-down page of unpadded rows, checking that
// each strip continues where the one before ended.
// A counting assembler checks the strips the same way but keeps no pixels, so that a
// benchmark sees what the transfer itself costs the host.
class PageAssembler {
 public:
  PageAssembler(int32_t width, int32_t height, int bits, bool countOnly = false)
      : width_(width), height_(height), bits_(bits), countOnly_(countOnly) {
    // A picture the host cannot hold is still transferred (so the source ends its
    // page), just not kept.
    keep_ = width > 0 && width <= kLargestSide && height > 0 && height <= kLargestSide &&
            (bits == 1 || bits == 8 || bits == 24);
    // Rounded up to whole bytes without the BMP's padding: 10 pixels of 1 bit give (10 + 7) / 8 =
    // 2 bytes, 3 pixels of 24 bits give 9.
    rowBytes_ = keep_ ? (static_cast<size_t>(width) * bits + 7) / 8 : 0;
    if (!countOnly_) page_.assign(rowBytes_ * (keep_ ? static_cast<size_t>(height) : 0), 0);
  }

  bool keeps() const { return keep_; }
  // nextRow_ moves on only when a strip reaches the right edge, so a last row that is delivered in
  // part does not count.
  bool complete() const { return nextRow_ == height_; }
  int32_t rowsDone() const { return nextRow_; }
  const std::vector<uint8_t>& page() const { return page_; }
  size_t rowBytes() const { return rowBytes_; }

  // Copies one strip from `data` (`available` bytes readable); returns what is wrong with
  // it instead, or an empty text.
  std::string Take(const TW_IMAGEMEMXFER& x, const uint8_t* data, size_t available) {
    // Without a page to fill, strips are accepted unchecked, so that an unsupported size or depth
    // is not reported as a strip error.
    if (!keep_) return {};
    const std::string at = "@strip-y" + std::to_string(x.YOffset) + "-x" + std::to_string(x.XOffset);
    // Memory fills the structure with 0xA5 before each call, so a Compression field the source
    // never wrote is nonzero and is caught here as well.
    if (x.Compression != 0) return "compressed" + at;
    if (x.Rows == 0 || x.Columns == 0) return "empty-strip" + at;
    // Strips must follow each other without gap, overlap or repeat. The comparison is made in 64
    // bits, so a huge unsigned offset cannot turn into a matching negative number.
    if (static_cast<int64_t>(x.YOffset) != nextRow_ || static_cast<int64_t>(x.XOffset) != nextColumn_) {
      return "out-of-order" + at + "-expected-y" + std::to_string(nextRow_) + "-x" + std::to_string(nextColumn_);
    }
    // Summed in 64 bits so that offset plus count cannot wrap around and pass. The 32-bit sums
    // further down rely on this check.
    if (static_cast<uint64_t>(x.XOffset) + x.Columns > static_cast<uint64_t>(width_) ||
        static_cast<uint64_t>(x.YOffset) + x.Rows > static_cast<uint64_t>(height_)) {
      return "outside-page" + at;
    }
    // True when the strip reaches the right edge, which includes the last piece of a divided row.
    // On a page 800 wide, columns 0 to 599 leave the row open, and a strip at 600 with 200 columns
    // finishes it.
    const bool wholeRows = x.XOffset + x.Columns == static_cast<TW_UINT32>(width_);
    // The expected position is one row and one column, so a strip that stops short of the right
    // edge may cover just one row.
    if (!wholeRows && x.Rows != 1) return "partial-rows" + at;
    // Rows are copied as whole bytes, so a 1-bit strip has to start on a byte boundary. At 8 and
    // 24 bits each column does.
    if (bits_ == 1 && x.XOffset % 8 != 0) return "unaligned-columns" + at;
    const uint64_t stripRowBytes = (static_cast<uint64_t>(x.Columns) * bits_ + 7) / 8;
    if (x.BytesPerRow < stripRowBytes) return "short-BytesPerRow" + at;
    // The last row may come without its padding: 4 rows with BytesPerRow 100 and 98 bytes of
    // pixels need 3 * 100 + 98 = 398 bytes. Rows - 1 cannot wrap because empty strips were turned
    // away above.
    if (x.BytesWritten < static_cast<uint64_t>(x.Rows - 1) * x.BytesPerRow + stripRowBytes) return "short-BytesWritten" + at;
    if (data == nullptr) return "no-memory" + at;
    // Together with the check on the needed bytes this keeps the copy inside the buffer: the last
    // byte read lies below BytesWritten, which is at most `available`.
    if (x.BytesWritten > available) return "BytesWritten-beyond-buffer" + at;

    const size_t columnByte = static_cast<size_t>(x.XOffset) * bits_ / 8;
    // A counting assembler skips the copy, as its page_ is empty, but still advances the expected
    // position below.
    for (TW_UINT32 i = 0; i < x.Rows && !countOnly_; ++i) {
      std::memcpy(&page_[(x.YOffset + i) * rowBytes_ + columnByte], data + static_cast<size_t>(i) * x.BytesPerRow,
                  static_cast<size_t>(stripRowBytes));
    }
    if (wholeRows) {
      nextRow_ = static_cast<int32_t>(x.YOffset + x.Rows);
      nextColumn_ = 0;
    } else {
      nextColumn_ = static_cast<int32_t>(x.XOffset + x.Columns);
    }
    return {};
  }

 private:
  int32_t width_, height_;
  int bits_;
  bool countOnly_;
  bool keep_ = false;
  size_t rowBytes_ = 0;
  std::vector<uint8_t> page_;
  int32_t nextRow_ = 0, nextColumn_ = 0;
};

// Where one strip's bytes are: the host's own buffer, or what the source handed back.
struct StripMemory {
  // `data` points into the locked block, so it is valid only while this structure lives.
  std::unique_ptr<GlobalView> view;  // holds a handle's lock while the strip is read
  const uint8_t* data = nullptr;
  size_t available = 0;
};

// For a source-owned buffer the flags the source returned decide between handle and pointer; for a
// host-owned one it is what the host allocated. A handle that cannot be locked gives null data,
// which Take reports as no-memory.
StripMemory LocateStrip(const TW_IMAGEMEMXFER& x, bool sourceOwns, const uint8_t* hostPointer, HGLOBAL hostHandle,
                        size_t bufferSize) {
  StripMemory m;
  const bool byHandle = sourceOwns ? (x.Memory.Flags & TWMF_HANDLE) != 0 : hostHandle != nullptr;
  if (byHandle) {
    m.view = std::make_unique<GlobalView>(sourceOwns ? static_cast<HGLOBAL>(x.Memory.TheMem) : hostHandle);
    m.data = m.view->bytes();
    // The host's block may be larger than requested, but the source was told bufferSize, so
    // writing past that must still show as an error.
    m.available = sourceOwns ? m.view->size() : std::min(bufferSize, m.view->size());
  } else {
    m.data = sourceOwns ? static_cast<const uint8_t*>(x.Memory.TheMem) : hostPointer;
    // A bare pointer has no size that could be queried, so Length is the bound. Memory presets it
    // to bufferSize, which stays in place if the source does not change it.
    m.available = sourceOwns ? x.Memory.Length : bufferSize;
  }
  return m;
}

// The most memory the process has held so far, in bytes (0 when the system cannot say).
size_t PeakWorkingSet() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  // The peak covers the whole life of the process and does not fall again, so a step's figure
  // includes the steps before it.
  return GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters) ? counters.PeakWorkingSetSize : 0;
}

std::string PeakText() { return " peak-working-set=" + std::to_string(PeakWorkingSet()); }

// The wall time of a whole transfer step, for the throughput benchmark.
class StepClock {
 public:
  // Measures from construction up to this call. Steps create the clock first and ask for the text
  // after writing their file, so the disk time is included. The steady clock is not affected by
  // changes to the system time.
  std::string Text() const {
    const std::chrono::duration<double, std::milli> ms = std::chrono::steady_clock::now() - start_;
    char text[48];
    std::snprintf(text, sizeof text, " elapsed-ms=%.1f", ms.count());
    return text;
  }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// Runs single transfer steps against a source that must already be open and must outlive this
// object. Each step ends in one Report line, on its early returns too, and returns nothing, so a
// failed transfer shows only in the printed text.
class TransferSteps {
 public:
  TransferSteps(SourceManager& manager, TW_IDENTITY* source) : manager_(manager), source_(source) {}

  /* DG_IMAGE/DAT_IMAGEINFO/MSG_GET */
  void ImageInfo(const std::string& step) {
    TW_IMAGEINFO info;
    std::memset(&info, 0xA5, sizeof info);  // fields the source never wrote show as -23131
    const CallResult r = Call(DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info);
    std::string extra;
    if (r.succeeded()) {
      extra = " XResolution=" + Fix32Text(info.XResolution) + " YResolution=" + Fix32Text(info.YResolution) +
              " ImageWidth=" + std::to_string(info.ImageWidth) + " ImageLength=" + std::to_string(info.ImageLength) +
              " SamplesPerPixel=" + std::to_string(info.SamplesPerPixel) + " BitsPerSample=";
      // All eight entries are printed, whatever SamplesPerPixel says, so that unfilled ones show
      // up with the fill value.
      for (size_t i = 0; i < 8; ++i) extra += (i ? "," : "") + std::to_string(info.BitsPerSample[i]);
      extra += " BitsPerPixel=" + std::to_string(info.BitsPerPixel) + " Planar=" + std::to_string(info.Planar) +
               " PixelType=" + std::to_string(info.PixelType) + " Compression=" + std::to_string(info.Compression);
    }
    Report(step, r, extra);
  }

  /* DG_IMAGE/DAT_IMAGELAYOUT/MSG_SET; prints the frame the source kept */
  void Layout(const std::string& step, const TW_FRAME& frame) {
    TW_IMAGELAYOUT layout{};
    layout.Frame = frame;
    const CallResult r = Call(DG_IMAGE, DAT_IMAGELAYOUT, MSG_SET, &layout);
    std::string extra;
    // TWRC_CHECKSTATUS means the source changed the requested frame, and that is when the returned
    // values matter most.
    if (r.rc == TWRC_SUCCESS || r.rc == TWRC_CHECKSTATUS) {
      extra = " Frame=" + Fix32Text(layout.Frame.Left) + "," + Fix32Text(layout.Frame.Top) + "," +
              Fix32Text(layout.Frame.Right) + "," + Fix32Text(layout.Frame.Bottom);
    }
    Report(step, r, extra);
  }

  /* DG_CONTROL/DAT_SETUPMEMXFER/MSG_GET */
  void SetupMem(const std::string& step) {
    // A size the source never wrote prints as 2779096485, which is 0xA5A5A5A5.
    TW_SETUPMEMXFER setup{0xA5A5A5A5u, 0xA5A5A5A5u, 0xA5A5A5A5u};
    const CallResult r = Call(DG_CONTROL, DAT_SETUPMEMXFER, MSG_GET, &setup);
    Report(step, r,
           r.succeeded() ? " Min=" + std::to_string(setup.MinBufSize) + " Max=" + std::to_string(setup.MaxBufSize) +
                               " Preferred=" + std::to_string(setup.Preferred)
                         : std::string());
  }

  /* DG_IMAGE/DAT_IMAGENATIVEXFER/MSG_GET */
  void Native(const std::string& step, const std::string& path) {
    const StepClock clock;
    TW_HANDLE handle = nullptr;
    const CallResult r = Call(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &handle);
    // A cancelled or failed transfer hands over no picture, so the handle is not touched unless
    // the code is TWRC_XFERDONE.
    if (r.rc != TWRC_XFERDONE) return Report(step, r);
    if (handle == nullptr) return Report(step, r, " no-handle");
    OwnedGlobal owned(handle);  // the host's after TWRC_XFERDONE
    // Declared after `owned` and therefore destroyed before it: the block is unlocked first and
    // then freed.
    GlobalView dib(handle);
    if (dib.bytes() == nullptr || dib.size() < kInfoHeaderSize) return Report(step, r, " unreadable-dib");
    const uint8_t* h = dib.bytes();
    const uint32_t headerSize = Read32(h);
    const int32_t width = ReadI32(h + 4);
    const int32_t height = ReadI32(h + 8);
    const int bits = Read16(h + 14);
    const uint32_t clrUsed = Read32(h + 32);
    // A negative height marks a DIB stored from the top row down. Only the sizes use the absolute
    // value; the header goes into the file with its sign.
    const int32_t rows = height < 0 ? -height : height;
    if (headerSize < kInfoHeaderSize || width <= 0 || width > kLargestSide || rows <= 0 || rows > kLargestSide ||
        (bits != 1 && bits != 8 && bits != 24) || clrUsed > 256) {
      return Report(step, r, " bad-dib-header size=" + Size(width, height) + " bits=" + std::to_string(bits));
    }
    // A colour count of 0 stands for the default number of entries at this depth.
    const size_t palette = clrUsed != 0 ? clrUsed : static_cast<size_t>(imagecheck::PaletteEntriesFor(bits));
    // Pixels start after the header and the 4-byte palette entries: a 40-byte header with 256
    // colours gives 40 + 1024 = 1064. With the BMP's 14-byte file header in front, the pixel
    // offset in the file becomes 1078.
    const size_t prefix = headerSize + 4 * palette;
    const size_t need = prefix + imagecheck::PaddedRowBytes(width, bits) * static_cast<size_t>(rows);
    const std::string sizes = " size=" + Size(width, height) + " bits=" + std::to_string(bits) + " dib=" +
                              std::to_string(dib.size());
    if (dib.size() < need) return Report(step, r, sizes + " short-dib need=" + std::to_string(need));
    uint8_t fileHeader[imagecheck::kFileHeaderSize] = {'B', 'M'};
    const uint32_t fileSize = static_cast<uint32_t>(imagecheck::kFileHeaderSize + need);
    const uint32_t offset = static_cast<uint32_t>(imagecheck::kFileHeaderSize + prefix);
    // The file size goes to byte 2 and the pixel offset to byte 10; the reserved bytes between
    // them stay zero from the initialiser.
    std::memcpy(fileHeader + 2, &fileSize, 4);
    std::memcpy(fileHeader + 10, &offset, 4);
    // Writes `need` bytes instead of the whole block, because GlobalSize may be rounded up and the
    // file must match the size in its header.
    const bool written = WriteFileParts(path, {{fileHeader, sizeof fileHeader}, {h, need}});
    Report(step, r, sizes + (written ? " file=" + std::to_string(fileSize) : " write-failed") + PeakText() +
                      clock.Text());
  }

  // A host that takes its time over each strip (TANZ_HOST_STRIP_PAUSE_MS): its
  // messages still go through the source meanwhile, as during any wait of a host.
  // Keeps a page's progress dialog on the screen long enough for another process to
  // find it, also where the source serves the page from memory at once.
  static DWORD StripPauseMs() {
    char text[16] = {};
    const DWORD length = GetEnvironmentVariableA("TANZ_HOST_STRIP_PAUSE_MS", text, sizeof text);
    // The call returns 0 for an unset variable and the required size when the value does not fit,
    // so a value longer than 15 characters means no pause. Text that is not a number ends up as 0
    // too.
    if (length == 0 || length >= sizeof text) return 0;
    return static_cast<DWORD>(std::strtoul(text, nullptr, 10));
  }

  void PauseBetweenStrips(DWORD pause) {
    if (pause == 0) return;
    const DWORD start = GetTickCount();
    for (;;) {
      // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 gives
      // 32 ms.
      const DWORD elapsed = GetTickCount() - start;
      if (elapsed >= pause) break;
      MSG msg;
      if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // Sleeps for the remaining time at most and wakes early when a message arrives, so the
        // wait uses no processor time and messages are not held up.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, pause - elapsed, QS_ALLINPUT);
        continue;
      }
      TW_EVENT ev{&msg, MSG_NULL};
      // The source sees each message first. TWRC_DSEVENT means it has handled the message, and
      // dispatching it again would process it twice.
      if (Call(DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &ev).rc != TWRC_DSEVENT) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
    }
  }

  /* DG_IMAGE/DAT_IMAGEMEMXFER/MSG_GET, repeated */
  // An empty `path` counts the strips' bytes instead of keeping the page.
  void Memory(const std::string& step, const std::string& path, bool sourceOwns, bool byHandle, bool threads) {
    const StepClock clock;
    TW_IMAGEINFO info{};
    CallResult r = Call(DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info);
    if (!r.succeeded()) return Report(step, r, " (image information)");
    TW_SETUPMEMXFER setup{};
    r = Call(DG_CONTROL, DAT_SETUPMEMXFER, MSG_GET, &setup);
    if (!r.succeeded()) return Report(step, r, " (memory set-up)");
    // A source without a preferred size gets the largest it accepts. The result is checked before
    // anything is allocated with it.
    const TW_UINT32 bufferSize = setup.Preferred != 0 ? setup.Preferred : setup.MaxBufSize;
    if (bufferSize == 0 || bufferSize > kLargestBuffer) {
      return Report(step, r, " unusable-buffer-size=" + std::to_string(bufferSize));
    }

    const int32_t width = info.ImageWidth, height = info.ImageLength;
    const int bits = info.BitsPerPixel;
    const bool countOnly = path.empty();
    PageAssembler assembler(width, height, bits, countOnly);

    std::vector<uint8_t> hostBuffer;
    // Exactly one of hostHandle and hostBuffer is allocated when the host owns the memory, and
    // neither when the source does.
    OwnedGlobal hostHandle(!sourceOwns && byHandle ? GlobalAlloc(GMEM_MOVEABLE, bufferSize) : nullptr);
    if (!sourceOwns && !byHandle) hostBuffer.resize(bufferSize);
    if (!sourceOwns && byHandle && hostHandle.get() == nullptr) return Report(step, r, " no-host-memory");

    const DWORD stripPause = StripPauseMs();  // read once: the loop is the benchmark's hot path
    std::string problem;  // the first thing wrong with the strips
    unsigned long strips = 0, maxRows = 0, maxBytes = 0;
    uint64_t bytesWritten = 0;
    // Every strip brings at least one pixel, so a page needs at most this many.
    const unsigned long callLimit = assembler.keeps() ? static_cast<unsigned long>(width) * height + 1 : 1000000ul;
    // Ends on a return code other than TWRC_SUCCESS or TWRC_XFERDONE, on the final strip, or at
    // callLimit, which stops a source that never finishes. For a page of 100 by 50 pixels the
    // limit is 5001 calls.
    for (;;) {
      TW_IMAGEMEMXFER x;
      // Refilled for each strip, so that values from the previous one cannot pass for fresh ones.
      // The Memory fields must be set after this.
      std::memset(&x, 0xA5, sizeof x);
      x.Memory.Flags = (sourceOwns ? TWMF_DSOWNS : TWMF_APPOWNS) | (byHandle ? TWMF_HANDLE : TWMF_POINTER);
      x.Memory.Length = bufferSize;  // for a source-owned buffer, the size it should have
      x.Memory.TheMem = sourceOwns ? nullptr : byHandle ? static_cast<TW_MEMREF>(hostHandle.get()) : hostBuffer.data();
      if (threads) {
        // Each strip is requested from a new thread, which is joined before r and x are read. The
        // calls still run one at a time; only the calling thread changes.
        std::thread strip([&] { r = Call(DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &x); });
        strip.join();
      } else {
        r = Call(DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &x);
      }
      // Leaves before counting, since this call brought no strip; r keeps the failure for the
      // report.
      if (r.rc != TWRC_SUCCESS && r.rc != TWRC_XFERDONE) break;
      ++strips;
      maxRows = std::max<unsigned long>(maxRows, x.Rows);
      maxBytes = std::max<unsigned long>(maxBytes, x.BytesWritten);
      bytesWritten += x.BytesWritten;
      // After the first problem the strips are no longer examined, but the transfer goes on so
      // that the source can finish its page. `memory` ends with this block, which releases a
      // handle's lock before the next call.
      if (problem.empty()) {
        const StripMemory memory = LocateStrip(x, sourceOwns, hostBuffer.data(), hostHandle.get(), bufferSize);
        problem = assembler.Take(x, memory.data, memory.available);
      }
      // Tested after the strip was taken, because TWRC_XFERDONE arrives together with the last
      // strip's data.
      if (r.rc == TWRC_XFERDONE) break;
      PauseBetweenStrips(stripPause);
      if (strips >= callLimit) {
        if (problem.empty()) problem = "no-end-after-" + std::to_string(strips);
        break;
      }
    }
    // Looked at only after a regular end; a transfer that broke off is already explained by its
    // return code.
    if (r.rc == TWRC_XFERDONE && problem.empty() && assembler.keeps() && !assembler.complete()) {
      problem = "incomplete-rows=" + std::to_string(assembler.rowsDone());
    }
    std::string extra = " strips=" + std::to_string(strips) + " max-rows=" + std::to_string(maxRows) +
                        " max-bytes=" + std::to_string(maxBytes) + " order=" + (problem.empty() ? "ok" : problem) +
                        " size=" + Size(width, height) + " bits=" + std::to_string(bits);
    if (r.rc == TWRC_XFERDONE && problem.empty()) {
      // Comes before the keeps() test, so the byte count is also given for pages the host could
      // not hold.
      if (countOnly) {
        extra += " counted=" + std::to_string(bytesWritten) + PeakText() + clock.Text();
      } else if (!assembler.keeps()) {
        extra += " not-kept";
      } else {
        const int dpi = info.XResolution.Whole;
        const std::vector<uint8_t> bmp = imagecheck::MakeBmp(width, height, bits, dpi, assembler.page().data(),
                                                             assembler.rowBytes(), true);
        // An empty result from MakeBmp is reported as write-failed and leaves the path untouched.
        const bool written = !bmp.empty() && WriteFileParts(path, {{bmp.data(), bmp.size()}});
        extra += (written ? " file=" + std::to_string(bmp.size()) : " write-failed") + PeakText() + clock.Text();
      }
    }
    Report(step, r, extra);
  }

  /* DG_CONTROL/DAT_SETUPFILEXFER/MSG_SET, then DG_IMAGE/DAT_IMAGEFILEXFER/MSG_GET */
  void File(const std::string& step, const std::string& path) {
    TW_SETUPFILEXFER setup{};
    // No terminator is copied; the zeroed structure supplies it as long as the path is shorter
    // than the field.
    std::memcpy(setup.FileName, path.data(), path.size());  // the caller checked the length
    setup.Format = kFileFormatBmp;
    CallResult r = Call(DG_CONTROL, DAT_SETUPFILEXFER, MSG_SET, &setup);
    if (!r.succeeded()) return Report(step, r, " (file set-up)");
    r = Call(DG_IMAGE, DAT_IMAGEFILEXFER, MSG_GET, nullptr);
    std::string extra;
    if (r.rc == TWRC_XFERDONE) {
      WIN32_FILE_ATTRIBUTE_DATA data{};
      // The size is read from the disk, as the return code alone does not prove that a file is
      // there. The high half is widened to 64 bits before the shift.
      extra = GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)
                  ? " file=" + std::to_string((static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow)
                  : std::string(" no-file");
    }
    Report(step, r, extra);
  }

 private:
  CallResult Call(TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data) {
    return manager_.Call(source_, dg, dat, msg, data);
  }
  static void Report(const std::string& step, const CallResult& r, const std::string& extra = "") {
    PrintLine(step + " " + FormatCallLine(r) + extra);
  }

  SourceManager& manager_;
  TW_IDENTITY* source_;
};

}  // namespace

// Splits a step into verb and argument and runs it. kDone means the step was carried out, even if
// the source refused it; kBadStep means a known verb with an unusable argument, and kNotTransfer a
// verb that is not handled here.
StepOutcome RunTransferStep(SourceManager& manager, TW_IDENTITY* source, const std::string& step) {
  // Only the first colon separates, so native:C:\a.bmp keeps C:\a.bmp as its argument.
  const size_t colon = step.find(':');
  const std::string verb = step.substr(0, colon);
  const std::string rest = colon == std::string::npos ? std::string() : step.substr(colon + 1);
  TransferSteps steps(manager, source);
  if (verb == "peak") {
    if (colon != std::string::npos) return StepOutcome::kBadStep;
    PrintLine(step + PeakText());
    return StepOutcome::kDone;
  }
  if (verb == "imageinfo" || verb == "setupmem") {
    // Tests for the colon itself, so that "imageinfo:" with nothing after it is refused as well.
    if (colon != std::string::npos) return StepOutcome::kBadStep;
    if (verb == "imageinfo") {
      steps.ImageInfo(step);
    } else {
      steps.SetupMem(step);
    }
    return StepOutcome::kDone;
  }
  if (verb == "layout") {
    // layout:LEFT:TOP:RIGHT:BOTTOM in the current units.
    TW_FIX32 edges[4];
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
      const size_t end = rest.find(':', start);
      // The first three edges must be followed by a colon and the fourth must not, so three or
      // five values are both refused. layout:0:0:8.5:11 passes.
      if ((end == std::string::npos) != (i == 3) || colon == std::string::npos) return StepOutcome::kBadStep;
      uint32_t item = 0;
      if (!ParseItem(TWTY_FIX32, rest.substr(start, end == std::string::npos ? end : end - start), &item)) {
        return StepOutcome::kBadStep;
      }
      std::memcpy(&edges[i], &item, sizeof edges[i]);
      // After the last edge `end` is npos and this wraps to 0, but the loop is over by then.
      start = end + 1;
    }
    steps.Layout(step, TW_FRAME{edges[0], edges[1], edges[2], edges[3]});
    return StepOutcome::kDone;
  }
  if (verb == "native" || verb == "file") {
    // TW_SETUPFILEXFER holds 255 characters and its terminator.
    if (rest.empty() || rest.size() >= sizeof(TW_SETUPFILEXFER::FileName)) return StepOutcome::kBadStep;
    if (verb == "native") {
      steps.Native(step, rest);
    } else {
      steps.File(step, rest);
    }
    return StepOutcome::kDone;
  }
  if (verb == "memory") {
    // Options come last, so that the path may hold a drive colon.
    std::string path = rest;
    bool sourceOwns = false, byHandle = false, threads = false;
    // Removes one of two words from the end of the path and sets the flag when it was the second.
    // With neither present both path and flag stay as they are, so each option may be left out.
    // The size test keeps an option from using up the whole path.
    const auto takeSuffix = [&path](const char* a, const char* b, bool* second) {
      for (const char* word : {a, b}) {
        const std::string suffix = std::string(":") + word;
        if (path.size() > suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0) {
          path.resize(path.size() - suffix.size());
          *second = word == b;
          return;
        }
      }
    };
    // Options are taken off from the back, so their order is fixed: C:\a.bmp:source:handle:threads
    // loses threads, then handle, then source, and leaves C:\a.bmp. In a.bmp:handle:source only
    // source is recognised, and handle stays in the path.
    const std::string threadsSuffix = ":threads";
    if (path.size() > threadsSuffix.size() &&
        path.compare(path.size() - threadsSuffix.size(), threadsSuffix.size(), threadsSuffix) == 0) {
      path.resize(path.size() - threadsSuffix.size());
      threads = true;
    }
    takeSuffix("pointer", "handle", &byHandle);
    takeSuffix("host", "source", &sourceOwns);
    // Must precede the next line: an empty path is an error in the step, while "-" is turned into
    // the empty path that tells Memory to count.
    if (path.empty()) return StepOutcome::kBadStep;
    if (path == "-") path.clear();  // count the bytes, keep no page
    steps.Memory(step, path, sourceOwns, byHandle, threads);
    return StepOutcome::kDone;
  }
  return StepOutcome::kNotTransfer;
}

}  // namespace tanzhost
