/*
 * Works out the pixel dimensions, millimetre size and byte count that a resolution, scale and crop
 * lead to, and formats such figures as text. ComputeImageSize fills the ImageSize that
 * ImageTooLarge then judges. Pixel and byte counts beyond their type's range are held at its
 * largest value instead of wrapping.
 */
#include "scanner/tanzelot/ui/pane/image_size.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "common/text/checked_format.h"
#include "scanner/tanzelot/ui/pane/pane_layout.h"

namespace tanzelot {
namespace {

constexpr uint32_t kColorModePhoto = 0x4D4E5048;  // 'MNPH'
constexpr uint32_t kColorModeText = 0x54455854;   // 'TEXT'

int32_t PixelCount(double value) {
  if (!(value >= 1.0)) return 1;  // also NaN
  if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}

int BitsOf(uint32_t colorMode) {
  switch (colorMode) {
    case 1:
    case kColorModePhoto:
    case kColorModeText: return 1;
    case 8: return 8;
    case 16: return 16;
    case 48: return 48;
    default: return 24;
  }
}

std::string Fixed2(double value) {
  char text[400];  // fixed notation of the largest double needs 309 digits
  const auto result = std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed, 2);
  return result.ec == std::errc() ? std::string(text, result.ptr) : std::string("?");
}

}  // namespace

ImageSize ComputeImageSize(int32_t resolution, int32_t scalePercent, uint32_t colorMode, const CropRect& crop) {
  const double w = std::fabs(crop.right - crop.left) + 0.00005;
  const double h = std::fabs(crop.bottom - crop.top) + 0.00005;
  // The scale goes into the resolution in whole numbers, dropping any fraction: 150 at 33 percent
  // gives 49, not 49.5.
  const int64_t e = int64_t{resolution} * scalePercent / 100;
  ImageSize size;
  size.widthPx = PixelCount(e * (w / 25.4));
  size.heightPx = PixelCount(e * (h / 25.4));
  size.widthMm = w * scalePercent / 100.0;
  size.heightMm = h * scalePercent / 100.0;
  // Each line is rounded up to whole bytes: 1001 pixels at 1 bit take 126 bytes.
  const int64_t line = (int64_t{BitsOf(colorMode)} * size.widthPx + 7) / 8;
  // With both dimensions at their limit and 48 bits per pixel, the product no longer fits in 64
  // bits.
  if (__builtin_mul_overflow(line, int64_t{size.heightPx}, &size.bytes)) {
    size.bytes = std::numeric_limits<int64_t>::max();
  }
  return size;
}

bool ImageTooLarge(uint32_t colorMode, const ImageSize& size) {
  const bool trueColour = colorMode == 24 || colorMode == 48;
  const int32_t longest = size.widthPx > size.heightPx ? size.widthPx : size.heightPx;
  return (trueColour && longest > 21000) || longest > 30000;
}

std::string FormatDataSize(int64_t bytes) {
  static constexpr const char* kUnits[] = {"KB", "MB", "GB", "TB"};
  constexpr int kLastUnit = 3;
  int n = 0;
  // The loop stops one division early, and the final one is done in floating point to give the
  // decimals: 5242880 becomes 5120 after one round and is shown as "5.00 MB".
  while (bytes > 1024000 && n < kLastUnit) {
    bytes /= 1024;
    ++n;
  }
  // Values from 1000 up already count as KB, so 1000 bytes read "0.98 KB".
  if (n == 0 && bytes < 1000) return std::to_string(bytes) + " B";
  return Fixed2(static_cast<double>(bytes) / 1024.0) + " " + kUnits[n];
}

std::string FormatImageDimension(std::string_view label, int32_t unit, int32_t pixels, double millimetres) {
  std::string text = tanz::FormatChecked(label, {});
  switch (unit) {
    case kUnitCentimetres: return text + " " + Fixed2(millimetres / 10.0);
    case kUnitInches: return text + " " + Fixed2(millimetres / 25.4);
    default: return text + " " + std::to_string(pixels);
  }
}

}  // namespace tanzelot
