#pragma once
// The crop rectangles the paper-size box, auto-crop and mirror tools give.
#include <cstdint>

#include "scanner/tanzelot/engine/uistate/crop_rect.h"
#include "scanner/tanzelot/ui/pane/pane_area.h"

namespace tanzelot {

// Width and height in millimetres of a "DocumentSize" value 1-7 (each a pixel count at
// 600 dpi); false for 0 (custom) and unknown values.
bool PaperPresetSize(int32_t documentSize, double* width, double* height);

// The crop a paper size gives: at the area's left, or at its right edge while the image
// is mirrored. False for custom and unknown sizes: the crop stays as it is.
bool PaperPresetCrop(int32_t documentSize, bool mirrored, const PaneArea& area, CropRect* crop);

// A non-zero crop mirrored within the area's width; a zero crop stays zero.
CropRect MirrorCropRect(const CropRect& crop, const PaneArea& area);

// The content box the session found in the preview, in preview pixels.
struct ContentBox {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

// Auto-crop: the whole area, or the content box scaled from a display bitmap of
// `bitmapWidth` x `bitmapHeight` pixels when it is at least the minimum crop in both
// directions, mirrored while the image is. `box` is null when there is no preview or
// the query failed. A bitmap under 2 pixels in either direction cannot place the box
// (its last pixel index is the divisor) and leaves the whole area.
CropRect AutoCropRect(const PaneArea& area, const ContentBox* box, int32_t bitmapWidth, int32_t bitmapHeight,
                      bool mirrored);

}  // namespace tanzelot
