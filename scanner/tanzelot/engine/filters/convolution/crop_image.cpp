#include "scanner/tanzelot/engine/filters/convolution/crop_image.h"

#include "scanner/tanzelot/engine/filters/convolution/convolution_ring.h"

namespace tanzelot {

int32_t AutoCropMargin(int32_t height) {
  const int32_t byHeight = height / 100;
  return byHeight > 2 ? byHeight : 3;
}

namespace crop_detail {

int CheckCropImage(const CropImage& image) {
  if (image.pixels == nullptr || image.width < 1 || image.height < 1 || image.bits != 24) {
    return ring_status::kBadArgument;
  }
  const int64_t lineBytes = int64_t{image.width} * 3;
  const int64_t strideBytes = image.stride < 0 ? -int64_t{image.stride} : int64_t{image.stride};
  if (strideBytes < lineBytes) return ring_status::kBadArgument;
  // Narrower images leave no pixels between the margins to measure, and the margin
  // scans would step outside the lines.
  const int32_t margin = AutoCropMargin(image.height);
  if (image.width <= 2 * margin || image.height <= 2 * margin) return kContentNotFound;
  return ring_status::kOk;
}

}  // namespace crop_detail
}  // namespace tanzelot
