#pragma once
// The crop frame in pixels and the grab handles around it, computed from the crop
// rectangle in millimetres, the preview area and the image rectangle P.
#include <cstdint>

#include "scanner/tanzelot/engine/uistate/crop_rect.h"
#include "scanner/tanzelot/ui/pane/pane_area.h"
#include "scanner/tanzelot/ui/pane/pixel_rect.h"

namespace tanzelot {

// Handles by number; 10 is "no handle".
enum CropHandle : int {
  kHandleTopLeft = 0,
  kHandleTopRight = 1,
  kHandleBottomLeft = 2,
  kHandleBottomRight = 3,
  kHandleTopEdge = 4,
  kHandleBottomEdge = 5,
  kHandleLeftEdge = 6,
  kHandleRightEdge = 7,
  kHandleFrame = 8,
  kHandleImage = 9,
  kHandleNone = 10,
};
constexpr int kHandleCount = 10;

struct CropFrameGeometry {
  // False when the area or P has no size, or the crop does not convert to pixels: then
  // nothing below is set and the pane shows no frame and starts no drag.
  bool present = false;
  PixelRect frame;                    // normalised, relative to P's top-left
  PixelRect handles[kHandleCount];    // client pixels
};

CropFrameGeometry ComputeCropFrameGeometry(const CropRect& crop, const PaneArea& area, const PixelRect& image);

// What storing a crop rectangle does to it: a rectangle wider (higher) than the area has
// its right (bottom) cut to W (H).
CropRect ClampCropToArea(const CropRect& crop, const PaneArea& area);

}  // namespace tanzelot
