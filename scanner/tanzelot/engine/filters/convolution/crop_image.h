#pragma once
// Checks shared by the auto-crop detectors.
#include <cstddef>
#include <cstdint>

#include "scanner/tanzelot/engine/filters/convolution/auto_crop.h"

namespace tanzelot {
namespace crop_detail {

// 2 when the image cannot be read as 24-bit lines, 27 when it is not larger than twice
// the margin in both directions, else 0.
int CheckCropImage(const CropImage& image);

inline const uint8_t* CropLine(const CropImage& image, int32_t y) {
  return image.pixels + static_cast<ptrdiff_t>(y) * image.stride;
}

}  // namespace crop_detail
}  // namespace tanzelot
