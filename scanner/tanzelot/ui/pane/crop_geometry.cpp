/*
 * Converts a crop in millimetres to a frame in pixels and builds the overlapping grab handles from
 * it. ComputeCropFrameGeometry scales the four sides, sorts them, shifts them by the image's
 * position, places a rectangle around each corner and edge, and then cuts these back to leave the
 * middle of the frame free. The present flag is set last, so an early return reports no frame.
 */
#include "scanner/tanzelot/ui/pane/crop_geometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tanzelot {
namespace {

// Frame coordinates stay far from the int range so that the handle arithmetic below
// cannot overflow; a crop that lands further out (a damaged stored or loaded value) has
// no frame.
constexpr double kPixelLimit = 1 << 28;

bool ScaleToPixel(int32_t pixels, double millimetres, double areaSize, int32_t* out) {
  // The cast below drops the fraction, so the small addend saves a product that rounding left just
  // short: 99.99999 becomes 100, not 99.
  const double value = pixels * millimetres / areaSize + 0.00005;
  // Tested before the cast, because converting a NaN or a value outside the int32_t range is
  // undefined behaviour.
  if (!std::isfinite(value) || value > kPixelLimit || value < -kPixelLimit) return false;
  *out = static_cast<int32_t>(value);
  return true;
}

PixelRect Moved(PixelRect r, int32_t dx, int32_t dy) {
  return PixelRect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

PixelRect Grown(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t gx, int32_t gy) {
  return PixelRect{x0 - gx, y0 - gy, x1 + gx, y1 + gy};
}

}  // namespace

CropFrameGeometry ComputeCropFrameGeometry(const CropRect& crop, const PaneArea& area, const PixelRect& image) {
  CropFrameGeometry g;
  if (!area.Usable() || image.IsEmpty()) return g;
  PixelRect f;
  if (!ScaleToPixel(image.Width(), crop.left, area.width, &f.left) ||
      !ScaleToPixel(image.Height(), crop.top, area.height, &f.top) ||
      !ScaleToPixel(image.Width(), crop.right, area.width, &f.right) ||
      !ScaleToPixel(image.Height(), crop.bottom, area.height, &f.bottom)) {
    return g;
  }
  // While a side is dragged past its opposite, the crop arrives with its sides reversed. Only the
  // pixel frame is sorted here; the crop keeps its order.
  if (f.left > f.right) std::swap(f.left, f.right);
  if (f.top > f.bottom) std::swap(f.top, f.bottom);
  g.frame = f;

  const PixelRect c = Moved(f, image.left, image.top);
  PixelRect* h = g.handles;
  // A 12-pixel square around the corner, moved 2 pixels into the frame: a corner at (100, 50)
  // gives x 96 to 108 and y 46 to 58.
  h[kHandleTopLeft] = Moved(Grown(c.left, c.top, c.left, c.top, 6, 6), 2, 2);
  h[kHandleTopRight] = Moved(Grown(c.right, c.top, c.right, c.top, 6, 6), -2, 2);
  h[kHandleBottomLeft] = Moved(Grown(c.left, c.bottom, c.left, c.bottom, 6, 6), 2, -2);
  h[kHandleBottomRight] = Moved(Grown(c.right, c.bottom, c.right, c.bottom, 6, 6), -2, -2);
  // A band 8 pixels thick along the edge, moved 1 pixel inwards and running 2 pixels past both
  // ends: a top edge at 50 gives y 47 to 55.
  h[kHandleTopEdge] = Moved(Grown(c.left, c.top, c.right, c.top, 2, 4), 0, 1);
  h[kHandleBottomEdge] = Moved(Grown(c.left, c.bottom, c.right, c.bottom, 2, 4), 0, -1);
  h[kHandleLeftEdge] = Moved(Grown(c.left, c.top, c.left, c.bottom, 4, 2), 1, 0);
  h[kHandleRightEdge] = Moved(Grown(c.right, c.top, c.right, c.bottom, 4, 2), -1, 0);
  h[kHandleFrame] = c;
  h[kHandleImage] = image;

  // No handle reaches further into the frame than a third of its size, so that a small
  // frame can still be grabbed in the middle and moved.
  const int32_t tx = (c.right - c.left) / 3;
  const int32_t ty = (c.bottom - c.top) / 3;
  // Example: a frame from 100 to 112 has a third of 4, so the left handles end at 104, the right
  // ones begin at 108, and the pixels between are left for moving. From 24 pixels up, a third is
  // at least the 8 pixels a corner handle reaches inwards, and the corner cuts change nothing.
  const int32_t innerLeft = c.left + tx, innerRight = c.right - tx;
  const int32_t innerTop = c.top + ty, innerBottom = c.bottom - ty;
  h[kHandleTopLeft].right = std::min(h[kHandleTopLeft].right, innerLeft);
  h[kHandleTopLeft].bottom = std::min(h[kHandleTopLeft].bottom, innerTop);
  h[kHandleTopRight].left = std::max(h[kHandleTopRight].left, innerRight);
  h[kHandleTopRight].bottom = std::min(h[kHandleTopRight].bottom, innerTop);
  h[kHandleBottomLeft].right = std::min(h[kHandleBottomLeft].right, innerLeft);
  h[kHandleBottomLeft].top = std::max(h[kHandleBottomLeft].top, innerBottom);
  h[kHandleBottomRight].left = std::max(h[kHandleBottomRight].left, innerRight);
  h[kHandleBottomRight].top = std::max(h[kHandleBottomRight].top, innerBottom);
  h[kHandleTopEdge].bottom = std::min(h[kHandleTopEdge].bottom, innerTop);
  h[kHandleBottomEdge].top = std::max(h[kHandleBottomEdge].top, innerBottom);
  h[kHandleLeftEdge].right = std::min(h[kHandleLeftEdge].right, innerLeft);
  h[kHandleRightEdge].left = std::max(h[kHandleRightEdge].left, innerRight);
  g.present = true;
  return g;
}

CropRect ClampCropToArea(const CropRect& crop, const PaneArea& area) {
  CropRect out = crop;
  // The size is compared, not the position: in an area 210 wide, a crop from 10 to 230 is 220 wide
  // and is cut to end at 210.
  if (out.right - out.left > area.width) out.right = area.width;
  if (out.bottom - out.top > area.height) out.bottom = area.height;
  return out;
}

}  // namespace tanzelot
