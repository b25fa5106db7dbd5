/*
 * Turns a page described in millimetres into pixel counts and into the set-window command.
 * ComputePageSize takes the size from the paper table or the area and scales it by the
 * resolutions; the default modes that need pixel sizes run through the same routine.
 * BuildSetWindow starts again from the millimetre area, not from the pixel counts, and uses
 * 600-dpi units whatever the scan resolution is. The code lookups answer -1 for a value without a
 * device code, which CheckWindowCodes turns into kBadArgument.
 */
#include "scanner/tanzelot/engine/device/page_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "scanner/tanzelot/engine/scanner/base_scanner.h"
#include "scanner/tanzelot/engine/status/status_codes.h"

namespace tanzelot {
namespace {

constexpr double kMmPerInch = 25.4;

// Integer part of ((mm + 0.00005) / 25.4 x dpi); false when it does not fit an int32.
bool PixelsOf(double mm, int32_t dpi, int32_t* pixels) {
  // The small addition keeps a product that lands just under a whole number from losing a pixel:
  // 215.9 mm at 600 dpi gives 5100, not 5099.
  const double value = (mm + 0.00005) / kMmPerInch * dpi;
  // Written as a negated range test so that NaN fails as well; the cast below would be undefined
  // for it.
  if (!(value >= 0.0 && value < 2147483648.0)) return false;
  *pixels = static_cast<int32_t>(value);
  return true;
}

// Integer part of mm in 600-dpi units; false outside [0, limit).
bool DeviceUnitsOf(double mm, int limit, int* units) {
  const double value = mm * 600.0 / kMmPerInch;
  if (!(value >= 0.0 && value < limit)) return false;
  *units = static_cast<int>(value);
  return true;
}

// Width or height of the window: 12 + the span in 600-dpi units, cut so that the window
// ends inside the device's limit (start is below the limit, so at least 1 remains).
int WindowSpan(double spanMm, int start, int limit) {
  const double units = spanMm * 600.0 / kMmPerInch;
  const int room = limit - start;
  // A negative or NaN span counts as no span and leaves just the 12 extra units, or less if the
  // room is smaller.
  if (!(units >= 0.0)) return std::min(12, room);
  const double span = 12.0 + std::floor(units);
  // Compared as a double before the cast, so a huge span cannot overflow the int. For 215.9 mm the
  // span is 12 + 5100 = 5112: it fits exactly from start 0, but from start 100 it is cut to 5012.
  return span >= room ? room : static_cast<int>(span);
}

int ResolutionCode(int32_t dpi) {
  switch (dpi) {
    case 150: return 0;
    case 300: return 1;
    case 600: return 2;
    default: return -1;
  }
}

int ColourCode(uint32_t scanFormat) {
  switch (scanFormat) {
    case format::kBlackWhite: return 0;
    case format::kHalftone: return 1;
    case format::kGrey: return 2;
    case format::kColour: return 3;
    default: return -1;
  }
}

int PaperByte(int32_t paperCode) {
  static constexpr uint8_t kCodes[] = {0xFF, 2, 3, 4, 5, 0x0B, 0x0C, 0x0D, 0x11};
  // The range test guards the table index; code 0, the free area, is sent as 0xFF.
  if (paperCode < 0 || paperCode > 8) return -1;
  return kCodes[paperCode];
}

void SetArea(ScanParameters* p, double right, double bottom) {
  p->areaLeft = 0.0;
  p->areaTop = 0.0;
  p->areaRight = right;
  p->areaBottom = bottom;
}

// 215.9 x 355.6 mm is 8.5 x 14 inches, hence 5100 x 8400 pixels at 600 dpi. Fields not set here,
// such as threshold and duplexMode, keep the caller's values.
void FullAreaDefaults(ScanParameters* p) {
  SetArea(p, 215.9, 355.6);
  p->scanWidth = p->outWidth = 5100;
  p->scanHeight = p->outHeight = 8400;
  p->scanDpiX = p->scanDpiY = p->outDpi = 600;
  p->scanFormat = format::kColour;
  p->paperCode = 5;
}

}  // namespace

int ComputePageSize(ScanParameters* p, bool takePaper, bool withOutput) {
  double width = 0.0, height = 0.0;
  if (PaperSize(p->paperCode, &width, &height)) {
    if (takePaper) SetArea(p, width, height);
  } else if (p->paperCode == 0) {
    width = p->areaRight - p->areaLeft;
    height = p->areaBottom - p->areaTop;
  } else {
    if (takePaper) SetArea(p, 0.0, 0.0);
    return status::kBadArgument;
  }
  // Also refuses NaN, which can come from the area edges when the paper code is 0.
  if (!(width > 0.0) || !(height > 0.0)) return status::kBadArgument;
  if (p->scanDpiX <= 0 || p->scanDpiY <= 0) return status::kBadArgument;
  int32_t w = 0, h = 0;
  if (!PixelsOf(width, p->scanDpiX, &w) || !PixelsOf(height, p->scanDpiY, &h)) return status::kBadArgument;
  p->scanWidth = w;
  p->scanHeight = h;
  // The scan sizes are already stored by now, so a failure in the output part leaves them changed.
  if (withOutput) {
    if (p->outDpi <= 0) return status::kBadArgument;
    if (!PixelsOf(width, p->outDpi, &w) || !PixelsOf(height, p->outDpi, &h)) return status::kBadArgument;
    p->outWidth = w;
    p->outHeight = h;
  }
  return status::kOk;
}

int DeviceDefaultParameters(ScanParameters* p, int mode) {
  if (p == nullptr) return status::kBadArgument;
  switch (mode) {
    case defaults::kFullArea:
      FullAreaDefaults(p);
      return status::kOk;
    case defaults::kPreview:
      FullAreaDefaults(p);
      p->scanDpiX = p->scanDpiY = p->outDpi = 150;
      // The defaults hold pixel counts for 600 dpi, so they have to be worked out again after the
      // resolution drops to 150.
      return ComputePageSize(p, false, true);
    case defaults::kFullAreaWithPixels:
      FullAreaDefaults(p);
      return ComputePageSize(p, false, true);
    case defaults::kPixelSizes:
    case defaults::kPixelSizesOfRecord:
      // Nothing is filled in for these two modes: paper code, area and resolutions must already be
      // set in the record.
      return ComputePageSize(p, false, true);
    default:
      return status::kBadArgument;
  }
}

int CheckWindowCodes(const ScanParameters& p) {
  if (ResolutionCode(p.scanDpiX) < 0 || ColourCode(p.scanFormat) < 0 || PaperByte(p.paperCode) < 0) {
    return status::kBadArgument;
  }
  return status::kOk;
}

int BuildSetWindow(const ScanParameters& p, int deviceType, bool documentInFeeder, CommandBlock* block) {
  // Checked before the codes are cast to bytes, where a -1 would turn into 255.
  if (CheckWindowCodes(p) != status::kOk) return status::kBadArgument;
  const int colour = ColourCode(p.scanFormat);

  int left = 0, top = 0;
  // With a document in the feeder the window starts at 0, and areaLeft is neither used nor checked
  // for the start position.
  if (!documentInFeeder && !DeviceUnitsOf(p.areaLeft, kWindowMaxRight, &left)) return status::kBadArgument;
  if (!DeviceUnitsOf(p.areaTop, kWindowMaxBottom, &top)) return status::kBadArgument;
  const int width = WindowSpan(p.areaRight - p.areaLeft, left, kWindowMaxRight);
  const int height = WindowSpan(p.areaBottom - p.areaTop, top, kWindowMaxBottom);

  const bool older = deviceType == device_type::kOlderUsb;
  *block = MakeCommand(opcode::kSetWindow, older ? 0x0D : 0x11);
  CommandBlock& b = *block;
  b[6] = static_cast<uint8_t>(ResolutionCode(p.scanDpiX));
  b[7] = static_cast<uint8_t>(colour);
  if (colour <= 1) {
    const int64_t threshold = std::clamp<int64_t>(p.threshold, 0, 65535);
    // Maps 0 to 65535 onto levels 1 to 9: 0 gives 1, 32768 gives 262144 / 65535 = 4 and so 5, and
    // 65535 gives 9. The clamp keeps other values inside these levels.
    b[8] = static_cast<uint8_t>(threshold * 8 / 65535 + 1);
  } else {
    // Grey and colour ignore the threshold and send the level that 32768 would give.
    b[8] = 5;
  }
  b[9] = static_cast<uint8_t>(PaperByte(p.paperCode));
  PutU16(block, 10, static_cast<uint16_t>(left));
  PutU16(block, 12, static_cast<uint16_t>(top));
  PutU16(block, 14, static_cast<uint16_t>(width));
  PutU16(block, 16, static_cast<uint16_t>(height));
  // 0 without a document in the feeder, 1 with one, 2 when the low bit of duplexMode is set too;
  // the older device type does not get this byte.
  if (!older) b[18] = documentInFeeder ? ((p.duplexMode & 1) ? 2 : 1) : 0;
  return status::kOk;
}

}  // namespace tanzelot
