/*
 * Plays a TIFF file back as if a device were scanning it. StartPage reads the file's description,
 * turns the requested area into a crop in file pixels and prepares the buffer and the zoom.
 * ReadLine then feeds cropped rows to the zoom until an output line is ready, and converts that
 * line to the requested format. Rows and output lines share one buffer, so their steps must not
 * overlap. The open file and the buffer last until ReleasePage, which the end of a page, a new
 * start and a start that fails after opening the file all go through.
 */
#include "scanner/tanzelot/engine/debugdump/file_scanner_tiff.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <thread>

#include "scanner/tanzelot/engine/debugdump/small_file.h"
#include "scanner/tanzelot/engine/device/page_geometry.h"
#include "scanner/tanzelot/engine/filters/pixel/error_diffusion.h"
#include "scanner/tanzelot/engine/filters/pixel/line_format.h"
#include "scanner/tanzelot/engine/status/status_codes.h"

namespace tanzelot {
namespace {

constexpr double kMmPerInch = 25.4;
constexpr int32_t kLinesBetweenYields = 16;

// Integer part of dpi x mm / 25.4; false when negative, not a number or too large. The
// same 0.00005 mm as the page size routine keeps an area taken from the file's own size
// from losing its last pixel to rounding.
bool PixelsOfArea(int32_t dpi, double mm, int32_t* pixels) {
  const double value = static_cast<double>(dpi) * (mm + 0.00005) / kMmPerInch;
  // Written as a negated range so that a NaN fails as well, and placed before the cast, which is
  // undefined for a value outside int32_t. At 300 dpi, 25.4 mm gives about 300.0006 and is cut to
  // 300.
  if (!(value >= 0.0 && value < 2147483648.0)) return false;
  *pixels = static_cast<int32_t>(value);
  return true;
}

void FillFromDescription(const TiffDescription& tiff, ScanParameters* p) {
  p->scanWidth = p->outWidth = tiff.width;
  p->scanHeight = p->outHeight = tiff.height;
  p->scanDpiX = p->outDpi = tiff.dpiX;
  p->scanDpiY = tiff.dpiY;
  p->scanFormat = static_cast<uint32_t>(tiff.bits);
  p->paperCode = 0;
  p->areaLeft = 0.0;
  p->areaTop = 0.0;
  // Pixels back to millimetres at the file's own resolution: 2550 pixels at 300 dpi are 8.5
  // inches, or 215.9 mm.
  p->areaRight = static_cast<double>(tiff.width) / tiff.dpiX * kMmPerInch;
  p->areaBottom = static_cast<double>(tiff.height) / tiff.dpiY * kMmPerInch;
}

void SetAllResolutions(ScanParameters* p, int32_t dpi) { p->scanDpiX = p->scanDpiY = p->outDpi = dpi; }

void Answer(void* buffer, int size, int32_t value) {
  // A missing or too small buffer is left untouched; memcpy also spares the caller any alignment
  // rule.
  if (buffer != nullptr && size >= static_cast<int>(sizeof(value))) std::memcpy(buffer, &value, sizeof(value));
}

// Shifts a 1-bit row left by `shift` bits (1-7) in place, so that the pixel the crop
// starts at becomes the first; `bytes` covers the shifted row plus the byte after it.
void ShiftBitsLeft(uint8_t* row, int64_t bytes, int shift) {
  // Runs left to right because each byte needs the next one unshifted. With shift 3, 00010110
  // followed by 10100000 becomes 10110101; the last byte is filled with zeros.
  for (int64_t i = 0; i < bytes; ++i) {
    const uint8_t next = i + 1 < bytes ? row[i + 1] : 0;
    row[i] = static_cast<uint8_t>((row[i] << shift) | (next >> (8 - shift)));
  }
}

}  // namespace

WqScanner_FileScanner_Tiff::WqScanner_FileScanner_Tiff() {
  std::strncpy(path_, kDefaultFileScannerSource, sizeof(path_) - 1);
}

WqScanner_FileScanner_Tiff::~WqScanner_FileScanner_Tiff() { ReleasePage(); }

int WqScanner_FileScanner_Tiff::SetString(int kind, int /*index*/, const char* text, int /*size*/) {
  // Other kinds are accepted and ignored, so the caller sees no error for them.
  if (kind != kFileScannerSourceKind) return status::kOk;
  std::memset(path_, 0, sizeof(path_));
  if (text != nullptr) std::strncpy(path_, text, sizeof(path_) - 1);
  return status::kOk;
}

// Opens and closes a file handle of its own, so a page in progress keeps its file and position.
int WqScanner_FileScanner_Tiff::ReadDescription(TiffDescription* description) const {
  std::FILE* file = nullptr;
  if (OpenForRead(path_, &file) != file_status::kOk) return status::kWrongState;
  const int read = ReadTiffDescription(file, description);
  CloseFile(&file);
  return read;
}

int WqScanner_FileScanner_Tiff::GetDefaultParameters(ScanParameters* params, int mode) {
  if (params == nullptr || mode < defaults::kFullArea || mode > defaults::kPixelSizesOfRecord) {
    return status::kBadArgument;
  }
  // These two modes start from what params already holds and return before the file is read.
  if (mode == defaults::kPixelSizes || mode == defaults::kPixelSizesOfRecord) {
    return ComputePageSize(params, false, true);
  }
  TiffDescription tiff;
  const int read = ReadDescription(&tiff);
  if (read != status::kOk) return read;
  // Must come before the resolutions are replaced below: it takes the area from the file's own
  // resolution and would overwrite the 150 or 600.
  FillFromDescription(tiff, params);
  if (mode == defaults::kPreview) {
    SetAllResolutions(params, 150);
    return ComputePageSize(params, false, true);
  }
  if (mode == defaults::kFullAreaWithPixels) {
    SetAllResolutions(params, 600);
    return ComputePageSize(params, false, true);
  }
  return status::kOk;
}

int WqScanner_FileScanner_Tiff::StartPage(ScanParameters* params) {
  if (params == nullptr) return status::kBadArgument;
  // A page still open is dropped first, so a new start needs no EndPage, and a refused one leaves
  // no old page behind.
  ReleasePage();
  int result = ReadDescription(&tiff_);
  if (result != status::kOk) return result;

  page_ = *params;
  result = ComputePageSize(&page_, true, false);
  if (result != status::kOk) return result;
  // Handed back before the remaining checks, so a start refused further down may already have
  // changed these two fields.
  params->scanWidth = page_.scanWidth;
  params->scanHeight = page_.scanHeight;

  // Uses the file's resolution, not the requested one, since the crop counts file pixels: an area
  // from 25.4 to 50.8 mm in a 300 dpi file gives left 300 and width 300. A right edge clearly left
  // of the left edge makes the width negative and is refused.
  if (!PixelsOfArea(tiff_.dpiX, page_.areaLeft, &cropLeft_) ||
      !PixelsOfArea(tiff_.dpiX, page_.areaRight - page_.areaLeft, &cropWidth_) ||
      !PixelsOfArea(tiff_.dpiY, page_.areaTop, &cropTop_) ||
      !PixelsOfArea(tiff_.dpiY, page_.areaBottom - page_.areaTop, &cropHeight_)) {
    return status::kBadArgument;
  }
  if (cropWidth_ == 0 || cropHeight_ == 0 || page_.scanWidth <= 0 || page_.scanHeight <= 0 ||
      static_cast<int64_t>(cropLeft_) + cropWidth_ > tiff_.width ||
      static_cast<int64_t>(cropTop_) + cropHeight_ > tiff_.height) {
    return status::kBadArgument;
  }

  requestedFormat_ = page_.scanFormat;
  fileBits_ = tiff_.bits;
  // Halftone is checked as 8 bits because ConvertOutput makes a grey line first and diffuses that.
  const int32_t convertBits = requestedFormat_ == format::kHalftone ? 8 : BitsPerPixelOf(requestedFormat_);
  if (!CanConvertLineFormat(convertBits, fileBits_)) return status::kBadArgument;

  // max(file width, scanWidth) x 6 holds a file row, a resampled row at 48 bits and the
  // grey step of the photo format; in 64 bits, so a huge page is refused, not wrapped.
  const int64_t bufferBytes = static_cast<int64_t>(std::max(tiff_.width, page_.scanWidth)) * 6;
  if (bufferBytes > std::numeric_limits<int32_t>::max()) return status::kBadArgument;

  if (OpenForRead(path_, &file_) != file_status::kOk) return status::kWrongState;
  // The last row must end inside the file, so a file cut short is refused here and not halfway
  // through the page.
  const int64_t imageEnd = tiff_.dataOffset + tiff_.bytesPerLine * static_cast<int64_t>(tiff_.height);
  if (imageEnd > tiff_.fileSize) {
    ReleasePage();
    return status::kWrongState;
  }
  void* block = nullptr;
  if (AllocBlock(static_cast<std::size_t>(bufferBytes), &block) != file_status::kOk) {
    ReleasePage();
    return status::kNoMemory;
  }
  lineBuffer_ = static_cast<uint8_t*>(block);
  lineBufferBytes_ = bufferBytes;

  // Scales from the crop to the output size at the file's own depth; the change of format comes
  // after the zoom.
  result = zoom_.Setup(page_.scanWidth, page_.scanHeight, cropWidth_, cropHeight_, fileBits_, kZoomModeBilinear);
  if (result != status::kOk) {
    ReleasePage();
    return result;
  }
  outWidth_ = page_.scanWidth;
  outHeight_ = page_.scanHeight;
  // Takes bits 8 to 15 of the threshold: 0x8000 gives 128.
  thresholdByte_ = (page_.threshold >> 8) & 0xFF;
  // ErrorDiffuseLine gets this carry line after line, so it is cleared to keep one page from
  // affecting the next.
  carry_ = 0;
  nextRow_ = 0;
  linesOut_ = 0;
  return status::kOk;
}

int WqScanner_FileScanner_Tiff::PushNextRow() {
  // Ends ReadLine's loop when the crop has no more rows to feed.
  if (nextRow_ >= cropHeight_) return status::kWrongState;
  // A 1-bit crop starting at pixel 13 begins in byte 1 with shift 5; ten pixels from there need (5
  // + 10 + 7) / 8 = 2 bytes. Whole-byte depths give shift 0.
  const int64_t startBit = static_cast<int64_t>(cropLeft_) * fileBits_;
  const int shift = static_cast<int>(startBit % 8);
  const int64_t rowBytes = (static_cast<int64_t>(cropWidth_) * fileBits_ + 7) / 8;
  // A 1-bit crop that starts inside a byte reads that byte too and shifts the row.
  const int64_t readBytes = std::min((shift + static_cast<int64_t>(cropWidth_) * fileBits_ + 7) / 8,
                                     tiff_.bytesPerLine - startBit / 8);
  const int64_t offset = tiff_.dataOffset + (static_cast<int64_t>(cropTop_) + nextRow_) * tiff_.bytesPerLine +
                         startBit / 8;
  // Seeks for every row, as a crop can leave bytes unread on either side of it.
  if (SeekFile(file_, offset, SEEK_SET) != file_status::kOk) return status::kWrongState;
  if (ReadBytes(file_, lineBuffer_, static_cast<std::size_t>(readBytes)) != file_status::kOk) {
    return status::kWrongState;
  }
  if (shift != 0) ShiftBitsLeft(lineBuffer_, std::max(readBytes, rowBytes), shift);
  // Counted after a good read, so a row that could not be read is tried again by the next call.
  ++nextRow_;
  return zoom_.PushLine(lineBuffer_);
}

int WqScanner_FileScanner_Tiff::ConvertOutput(uint8_t* line) {
  if (requestedFormat_ != format::kHalftone) {
    return ConvertLineFormat(BitsPerPixelOf(requestedFormat_), outWidth_, line, lineBuffer_, fileBits_,
                             thresholdByte_);
  }
  // The grey line replaces the zoomed one in the same buffer, then the diffusion writes from there
  // into the caller's line.
  int result = ConvertLineFormat(8, outWidth_, lineBuffer_, lineBuffer_, fileBits_, thresholdByte_);
  if (result == status::kOk) result = ErrorDiffuseLine(outWidth_, line, lineBuffer_, thresholdByte_, &carry_);
  return result;
}

int WqScanner_FileScanner_Tiff::ReadLine(uint8_t* line) {
  if (line == nullptr) return status::kBadArgument;
  if (file_ == nullptr || lineBuffer_ == nullptr) return status::kWrongState;
  // When the page is enlarged, one row can serve several output lines; when it is reduced, several
  // rows may go in before a line is ready.
  while (zoom_.LinesReady() == 0) {
    const int pushed = PushNextRow();
    if (pushed != status::kOk) return pushed;
  }
  // Overwrites the last file row, which is why StartPage sizes the buffer for the wider of the
  // two.
  int result = zoom_.PullLine(lineBuffer_);
  if (result == status::kOk) result = ConvertOutput(line);
  // Counts failed lines too. A page of 3300 lines pauses 206 times for at least 1 ms.
  if (++linesOut_ % kLinesBetweenYields == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return result;
}

// The code passes through unchanged, so a caller can clean up and return its error in one step.
int WqScanner_FileScanner_Tiff::EndPage(int code) {
  ReleasePage();
  return code;
}

void WqScanner_FileScanner_Tiff::ReleasePage() {
  zoom_.Reset();
  CloseIfOpen(&file_);
  // FreeBlock takes the address of a void pointer, hence the local copy; the member is cleared by
  // hand so that ReadLine sees there is no page.
  void* block = lineBuffer_;
  FreeBlock(&block);
  lineBuffer_ = nullptr;
  lineBufferBytes_ = 0;
}

// Codes not handled here also return kOk and leave the buffer as it was.
int WqScanner_FileScanner_Tiff::Query(int code, int /*index*/, void* buffer, int size) {
  switch (code) {
    case query::kDeviceState:
      Answer(buffer, size, device_state::kOnline);
      break;
    case 11:
      if (buffer != nullptr && size >= 8) {
        // Progress in file rows of the crop, not output lines: 50 rows read out of 200 gives {50,
        // 200}.
        const int32_t answer[2] = {nextRow_, cropHeight_};
        std::memcpy(buffer, answer, sizeof(answer));
      }
      break;
    case query::kFixedOne20:
    case query::kFeederUsable:
    case query::kFeederUsable2:
      Answer(buffer, size, 1);
      break;
    case query::kFixedZero22:
    case query::kPaperInFeeder:
      Answer(buffer, size, 0);
      break;
    default:
      break;
  }
  return status::kOk;
}

// Gives nullptr when memory runs out; no pointer to the new object is kept here, so releasing it
// falls to the receiver.
WqScanner_BaseScanner* MakeFileScannerTiff() { return new (std::nothrow) WqScanner_FileScanner_Tiff(); }

}  // namespace tanzelot
