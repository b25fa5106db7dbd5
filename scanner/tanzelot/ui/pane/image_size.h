#pragma once
// The size of the image a final scan of the crop would give, and its read-out texts.
#include <cstdint>
#include <string>
#include <string_view>

#include "scanner/tanzelot/engine/uistate/crop_rect.h"

namespace tanzelot {

struct ImageSize {
  int32_t widthPx = 0;
  int32_t heightPx = 0;
  double widthMm = 0.0;
  double heightMm = 0.0;
  int64_t bytes = 0;
};

// From "Resolution", "Scale" (percent), "ColorMode" and the crop rectangle. Each pixel
// count is at least 1, so a zero crop gives 1 x 1. Counts beyond the int range (a
// damaged crop) are held at its end rather than cast out of range, and the byte count
// at the end of the 64-bit range.
ImageSize ComputeImageSize(int32_t resolution, int32_t scalePercent, uint32_t colorMode, const CropRect& crop);

// Scan asks before scanning an image wider or higher than 21000 pixels in true colour
// (24 or 48 bits) or 30000 pixels in any mode.
bool ImageTooLarge(uint32_t colorMode, const ImageSize& size);

// The data size text: "999 B", "0.98 KB", "24.88 MB" ... up to TB, with a '.' whatever
// locale the host has set.
std::string FormatDataSize(int64_t bytes);

// Width or height read-out: the string table's label (taken as text, never as a format)
// followed by the value in `unit`: " %i" pixels, " %0.2f" centimetres or inches.
std::string FormatImageDimension(std::string_view label, int32_t unit, int32_t pixels, double millimetres);

}  // namespace tanzelot
