/*
 * Maps a client point to a column and row of the preview by scaling its distance from the
 * rectangle's top-left corner.
 */
#include "scanner/tanzelot/ui/pane/colour_readout.h"

namespace tanzelot {

bool PreviewPixelUnder(int32_t x, int32_t y, const PixelRect& image, int32_t paramWidth, int32_t paramHeight,
                       int32_t imageWidth, int32_t imageHeight, int32_t* px, int32_t* py) {
  if (!image.Contains(x, y)) return false;
  // Multiplied before dividing, to keep precision: 50 pixels into a 200-pixel-wide rectangle with
  // paramWidth 1000 gives column 250.
  const int64_t col = int64_t{x - image.left} * paramWidth / image.Width();
  const int64_t row = int64_t{y - image.top} * paramHeight / image.Height();
  if (col < 0 || row < 0 || col >= imageWidth || row >= imageHeight) return false;
  *px = static_cast<int32_t>(col);
  *py = static_cast<int32_t>(row);
  return true;
}

}  // namespace tanzelot
