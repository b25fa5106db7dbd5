/*
 * Holds the default scan record and the small arithmetic shared by code that sizes lines and
 * pages. Lengths are in millimetres and become pixels through the dpi, always cut down and not
 * rounded to the nearest. Apart from the record or sizes a caller passes in, nothing is changed
 * and no state is kept.
 */
#include "scanner/tanzelot/engine/params/scan_parameters.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tanzelot {
namespace {

struct Paper {
  double width;
  double height;
};

constexpr Paper kPapers[] = {
    {209.97333333333333, 296.9683333333333},   // 1 A4
    {181.991, 256.9633333333333},              // 2 B5
    {147.99733333333333, 209.97333333333333},  // 3 A5
    {209.97333333333333, 329.98833333333334},  // 4 210 x 330
    {215.9, 355.6},                            // 5 Legal
    {215.9, 279.4},                            // 6 Letter
    {139.7, 215.9},                            // 7 Statement
    {194.9873333333333, 270.002},              // 8 16K
};

// The pixel count as the record's defaults were computed: formatted with six decimals,
// then cut to the integer part.
int32_t PixelsOf(double mm, int dpi) {
  char text[64];
  // Six decimals absorb binary rounding noise: 4960.9999999 prints as 4961.000000 and gives 4961,
  // where a plain cast would give 4960. A true fraction is still cut: 210 mm at 600 dpi is 4960.63
  // and gives 4960.
  std::snprintf(text, sizeof(text), "%.6f", mm * dpi / 25.4);
  return static_cast<int32_t>(std::strtol(text, nullptr, 10));
}

}  // namespace

void SetDefaultScanParameters(ScanParameters* p) {
  std::memset(p, 0, sizeof(*p));
  p->areaLeft = 0.0;
  p->areaTop = 0.0;
  p->areaRight = 210.0;
  p->areaBottom = 279.0;
  p->scanDpiX = 600;
  p->scanDpiY = 600;
  p->outDpi = 600;
  p->scanFormat = format::kColour;
  p->outBits = 24;
  p->threshold = 0x8000;
  p->outWidth = PixelsOf(p->areaRight - p->areaLeft, 600);
  p->outHeight = PixelsOf(p->areaBottom - p->areaTop, p->outDpi);
  for (int c = 0; c < kChannels; ++c) {
    p->gamma[c] = 1000;
    p->reserved3[c] = 128;
    p->whitePoint[c] = 255;
    p->whiteLevel[c] = 255;
    p->toneCurvePointCount[c] = 2;
    // Point 0 stays at (0, 0) from the memset, so the two points form a straight line to (255,
    // 255).
    p->toneCurvePoints[c][1][0] = 255;
    p->toneCurvePoints[c][1][1] = 255;
  }
}

bool PaperSize(int32_t code, double* widthMm, double* heightMm) {
  if (code < 1 || code > 8) return false;
  *widthMm = kPapers[code - 1].width;
  *heightMm = kPapers[code - 1].height;
  return true;
}

int BitsPerPixelOf(uint32_t scanFormat) {
  switch (scanFormat) {
    case format::kBlackWhite:
    case format::kHalftone:
    case format::kText:
      return 1;
    default:
      // The other named formats are numerically their own bit count, 8, 16, 24 or 48; an unknown
      // value is passed through unchanged.
      return static_cast<int>(scanFormat);
  }
}

int64_t LineBytes(int64_t pixels, int bits) { return (pixels * bits + 7) / 8; }

int32_t OrientationTurnedHalf(int32_t orientation) {
  switch (orientation) {
    case 0: return 2;
    case 2: return 0;
    case 1: return 3;
    case 3: return 1;
    case 4: return 6;
    case 6: return 4;
    case 5: return 7;
    case 7: return 5;
    default: return orientation;
  }
}

}  // namespace tanzelot
