#pragma once
// Which preview pixel the colour read-out shows for a point over the image.
#include <cstdint>

#include "scanner/tanzelot/ui/pane/pixel_rect.h"

namespace tanzelot {

// The pixel under client point (x, y): the point's place in P scaled to the preview
// parameters' pixel size. The preview image may have been made at another size by a pass
// since those parameters were built, so the pixel must also lie inside the image as it is
// (`imageWidth` x `imageHeight`, read under the preview's lock); otherwise, and outside
// P, there is nothing to show.
bool PreviewPixelUnder(int32_t x, int32_t y, const PixelRect& image, int32_t paramWidth, int32_t paramHeight,
                       int32_t imageWidth, int32_t imageHeight, int32_t* px, int32_t* py);

}  // namespace tanzelot
