#pragma once
// Editing the crop frame with the mouse: which handle a point grabs, and what pressing,
// moving and releasing the button do to the crop rectangle. The window code feeds these
// its mouse messages and repaints; everything here is arithmetic.
#include <cstdint>

#include "scanner/tanzelot/engine/uistate/crop_rect.h"
#include "scanner/tanzelot/ui/pane/crop_geometry.h"
#include "scanner/tanzelot/ui/pane/pane_area.h"
#include "scanner/tanzelot/ui/pane/pixel_rect.h"

namespace tanzelot {

// The smallest crop, in millimetres, in each direction.
constexpr double kMinimumCropMm = 12.7;

struct CropDrag {
  int state = -1;     // -1 none, 0-3 corner, 4-7 edge, 8 moving the frame, 9 new frame
  int32_t offsetX = 0;  // grabbed point minus grabbed corner or edge (new frame: click in P)
  int32_t offsetY = 0;
  int32_t clickX = 0;   // where the button went down, client pixels
  int32_t clickY = 0;
  bool moved = false;

  bool Active() const { return state >= 0; }
};

// What the pane needs to know to edit the frame.
struct CropPane {
  PaneArea area;
  PixelRect image;              // P
  CropFrameGeometry geometry;   // from the current crop rectangle
  bool customSize = false;      // "DocumentSize" is 0: only then does the frame exist
};

// The handle under client point (x, y), kHandleNone for none. With no frame geometry
// (area or P of no size) nothing can be grabbed.
int HitTestCropFrame(const CropDrag& drag, const CropPane& pane, const CropRect& crop, int32_t x, int32_t y);

// Button down at (x, y) over `handle`: starts the drag. False (nothing changes) for
// kHandleNone.
bool BeginCropDrag(CropDrag* drag, int handle, const CropPane& pane, int32_t x, int32_t y);

// Mouse at (x, y) during a drag. True when the crop rectangle was changed; false while no
// drag is active, the mouse has not moved far enough yet, or the pane has no usable area
// or image rectangle.
bool MoveCropDrag(CropDrag* drag, CropRect* crop, const CropPane& pane, int32_t x, int32_t y);

// Button released or capture lost: a new frame that was drawn gets the minimum size,
// sides dragged past each other are swapped, and a frame narrower or lower than the
// minimum is widened on the side being dragged, kept inside the area.
void EndCropDrag(CropDrag* drag, CropRect* crop, const PaneArea& area);

// Double click at (x, y): true when it selects the whole area (custom size, inside P,
// outside the present frame).
bool DoubleClickSelectsWholeArea(const CropPane& pane, int32_t x, int32_t y);

}  // namespace tanzelot
