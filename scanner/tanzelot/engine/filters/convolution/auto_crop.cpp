#include "scanner/tanzelot/engine/filters/convolution/auto_crop.h"

#include "scanner/tanzelot/engine/filters/convolution/convolution_ring.h"
#include "scanner/tanzelot/engine/filters/convolution/crop_image.h"

namespace tanzelot {

int AutoCropBox(const CropImage& image, ContentBox* box) {
  if (box == nullptr) return ring_status::kBadArgument;
  *box = ContentBox{0, 0, 0, 0};
  // Both detectors read three bytes per pixel, so an image they cannot both measure is
  // refused as a whole rather than half-measured.
  if (crop_detail::CheckCropImage(image) != ring_status::kOk) return kContentNotFound;

  ContentBox edge{};
  ContentBox margin{};
  const bool edgeFound = FindEdgeBox(image, &edge) == ring_status::kOk;
  const bool marginFound = FindWhiteMarginBox(image, &margin) == ring_status::kOk;
  if (!edgeFound && !marginFound) return kContentNotFound;
  if (!edgeFound) {
    *box = margin;
  } else if (!marginFound) {
    *box = edge;
  } else {
    box->left = edge.left < margin.left ? edge.left : margin.left;
    box->top = edge.top < margin.top ? edge.top : margin.top;
    box->right = edge.right > margin.right ? edge.right : margin.right;
    box->bottom = edge.bottom > margin.bottom ? edge.bottom : margin.bottom;
  }
  return ring_status::kOk;
}

}  // namespace tanzelot
