#pragma once
// The one record that says what a scan is. Copied whole, by value, between the user
// interface, the capabilities, the scan thread, the stages and the scanner back end.
// Its layout is also a file format (the preview cache stores it byte for byte):
// 888 bytes, little-endian, no gaps.
#include <cstddef>
#include <cstdint>

namespace tanzelot {

// Pixel formats the scanner delivers (scanFormat).
namespace format {
constexpr uint32_t kBlackWhite = 1;
constexpr uint32_t kHalftone = 0x4D4E5048;  // black-and-white photo: bytes 'H','P','N','M'
constexpr uint32_t kText = 0x54455854;      // bytes 'T','X','E','T'
constexpr uint32_t kGrey = 8;
constexpr uint32_t kGrey16 = 16;
constexpr uint32_t kColour = 24;
constexpr uint32_t kColour48 = 48;
}  // namespace format

// Bit 24 of duplexMode: the back side is not turned.
constexpr int32_t kDuplexKeepBackSide = 0x1000000;

constexpr int kChannels = 4;
constexpr int kMaxCurvePoints = 16;

struct ScanParameters {
  int32_t reserved0;
  int32_t reserved1;
  int32_t feederState;  // 4: feeder present and holding paper
  int32_t reserved2;
  int32_t duplexMode;
  int32_t paperCode;    // 0: the area fields give the area
  double areaLeft;      // millimetres
  double areaTop;
  double areaRight;
  double areaBottom;
  int32_t scanDpiX;
  int32_t scanDpiY;
  uint32_t scanFormat;
  int32_t scanWidth;
  int32_t scanHeight;
  int32_t outWidth;
  int32_t outHeight;
  int32_t outBits;
  int32_t outDpi;
  int32_t orientation;
  int32_t sharpness;
  int32_t descreen;
  int32_t lowDensity;
  int32_t brightness[kChannels];
  int32_t contrast[kChannels];
  int32_t gamma[kChannels];
  int32_t blackPoint[kChannels];
  int32_t reserved3[kChannels];
  int32_t whitePoint[kChannels];
  int32_t reserved4[kChannels];
  int32_t blackLevel[kChannels];
  int32_t whiteLevel[kChannels];
  int32_t reserved5[kChannels];
  int32_t balanceShadows[kChannels];
  int32_t balanceMidtones[kChannels];
  int32_t balanceHighlights[kChannels];
  int32_t toneCurveMode;
  int32_t toneCurveValue[kChannels];
  int32_t toneCurvePointCount[kChannels];
  int32_t toneCurvePoints[kChannels][kMaxCurvePoints][2];
  int32_t hue;
  int32_t saturation;
  int32_t lightness;
  int32_t colorReverse;
  int32_t threshold;
  int32_t reserved6;
};

static_assert(sizeof(double) == 8 && sizeof(int32_t) == 4, "record assumes IEEE doubles and 32-bit ints");
static_assert(sizeof(ScanParameters) == 888, "the preview cache stores the record whole");
static_assert(offsetof(ScanParameters, duplexMode) == 16);
static_assert(offsetof(ScanParameters, areaLeft) == 24);
static_assert(offsetof(ScanParameters, areaBottom) == 48);
static_assert(offsetof(ScanParameters, scanDpiX) == 56);
static_assert(offsetof(ScanParameters, scanFormat) == 64);
static_assert(offsetof(ScanParameters, outWidth) == 76);
static_assert(offsetof(ScanParameters, orientation) == 92);
static_assert(offsetof(ScanParameters, lowDensity) == 104);
static_assert(offsetof(ScanParameters, brightness) == 108);
static_assert(offsetof(ScanParameters, gamma) == 140);
static_assert(offsetof(ScanParameters, reserved3) == 172);
static_assert(offsetof(ScanParameters, whitePoint) == 188);
static_assert(offsetof(ScanParameters, blackLevel) == 220);
static_assert(offsetof(ScanParameters, balanceShadows) == 268);
static_assert(offsetof(ScanParameters, balanceHighlights) == 300);
static_assert(offsetof(ScanParameters, toneCurveMode) == 316);
static_assert(offsetof(ScanParameters, toneCurvePointCount) == 336);
static_assert(offsetof(ScanParameters, toneCurvePoints) == 352);
static_assert(offsetof(ScanParameters, hue) == 864);
static_assert(offsetof(ScanParameters, threshold) == 880);
static_assert(offsetof(ScanParameters, reserved6) == 884);

// Zeroes the record, then writes the defaults (A4-ish area 210 x 279 mm at 600 dpi,
// colour, 4960 x 6590 output pixels, neutral adjustments).
void SetDefaultScanParameters(ScanParameters* params);

// Paper sizes by code 1-8 in millimetres (exact pixel counts at 1200 dpi); false for
// code 0 (custom) and unknown codes.
bool PaperSize(int32_t code, double* widthMm, double* heightMm);

// Bits per pixel of a scanner format as line lengths count it (the two black-and-white
// formats are 1 bit).
int BitsPerPixelOf(uint32_t scanFormat);

// Bytes of one line of `pixels` pixels at `bits` bits per pixel, without padding.
int64_t LineBytes(int64_t pixels, int bits);

// An orientation code turned by half a turn (0<->2, 1<->3, 4<->6, 5<->7).
int32_t OrientationTurnedHalf(int32_t orientation);

}  // namespace tanzelot
