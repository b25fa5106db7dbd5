#pragma once
// Where the preview image and its rulers go inside the preview pane.
#include <cstdint>

#include "scanner/tanzelot/ui/pane/pixel_rect.h"

namespace tanzelot {

// Units of the "Unit" setting; rulers are shown for centimetres and inches.
enum PaneUnit : int32_t { kUnitPixels = 1, kUnitCentimetres = 2, kUnitInches = 3 };

// The largest rectangle of `width` x `height`'s aspect that fits into `target`, centred.
// False (nothing written) when either size or the target is empty.
bool FitRectKeepAspect(int32_t width, int32_t height, const PixelRect& target, PixelRect* fitted);

struct PaneLayout {
  PixelRect fitted;            // the image with its 1-pixel border
  PixelRect image;             // P: where the preview is drawn
  PixelRect horizontalRuler;   // above the image; empty without rulers
  PixelRect verticalRuler;     // left of the image; empty without rulers
};

// Lays the display bitmap into the pane: 12 pixels of margin, room for the rulers for
// centimetres and inches, the bitmap fitted and centred, P one pixel inside. False when
// nothing can be shown (pane too small, bitmap of no size, P empty): then there is no
// frame, drag or ruler.
bool ComputePaneLayout(const PixelRect& pane, int32_t unit, int32_t rulerWidth, int32_t rulerHeight,
                       int32_t bitmapWidth, int32_t bitmapHeight, PaneLayout* layout);

}  // namespace tanzelot
