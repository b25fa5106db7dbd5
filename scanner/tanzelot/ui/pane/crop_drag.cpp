/*
 * Turns mouse positions into changes of a crop rectangle kept in millimetres. BeginCropDrag
 * records the grabbed handle and the distance from the click to the side it holds; MoveCropDrag
 * takes that distance off again, clamps the point to the image and writes the scaled result into
 * the crop; EndCropDrag sorts the sides, applies the minimum and clears the state. CropDrag
 * carries what has to last between these calls. While a corner or edge is being dragged, sides may
 * cross or come too close together, and this is settled on release.
 */
#include "scanner/tanzelot/ui/pane/crop_drag.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace tanzelot {
namespace {

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Keeps the divisions by P's width and height in MoveCropDrag away from zero, so the functions
// that read the pane's geometry ask this first.
bool Usable(const CropPane& pane) { return pane.area.Usable() && !pane.image.IsEmpty() && pane.geometry.present; }

// The drag state's edges of the frame (relative to P) that the offset is measured from.
void DragOffset(int state, const PixelRect& f, int32_t cx, int32_t cy, int32_t* ox, int32_t* oy) {
  // Grabbing a left edge at 100 with the mouse at 103 gives an offset of 3. Taking it off later
  // keeps the edge from jumping to the pointer.
  switch (state) {
    case kHandleTopLeft:
    case kHandleFrame: *ox = cx - f.left; *oy = cy - f.top; return;
    case kHandleTopRight: *ox = cx - f.right; *oy = cy - f.top; return;
    case kHandleBottomLeft: *ox = cx - f.left; *oy = cy - f.bottom; return;
    case kHandleBottomRight: *ox = cx - f.right; *oy = cy - f.bottom; return;
    case kHandleTopEdge: *ox = 0; *oy = cy - f.top; return;
    case kHandleBottomEdge: *ox = 0; *oy = cy - f.bottom; return;
    case kHandleLeftEdge: *ox = cx - f.left; *oy = 0; return;
    case kHandleRightEdge: *ox = cx - f.right; *oy = 0; return;
    default: *ox = cx; *oy = cy; return;
  }
}

// Widens [low, high] to the minimum on the side being dragged, then keeps it in [0, size].
void EnforceMinimum(double* low, double* high, double size, bool lowSideDragged) {
  bool swapped = false;
  // Example: the right side is dragged from beyond 50 to 45 while the left stays at 50. The swap
  // gives 45 to 50, which is too narrow; the dragged side is now the low one, so low becomes 37.3
  // and the side at 50 stays put.
  if (*low > *high) {
    std::swap(*low, *high);
    swapped = true;
  }
  if (*high - *low >= kMinimumCropMm) return;
  // After a swap the dragged side ended up on the other end.
  if (lowSideDragged != swapped) {
    *low = *high - kMinimumCropMm;
  } else {
    *high = *low + kMinimumCropMm;
  }
  // An end pushed over the border shifts the range inwards: with size 210, a range widened to 205
  // to 217.7 becomes 197.3 to 210.
  if (*high > size) {
    *high = size;
    *low = size - kMinimumCropMm;
  }
  if (*low < 0.0) {
    *low = 0.0;
    *high = kMinimumCropMm;
  }
}

double MoveClamped(double wanted, double room) {
  // Negative room means the frame is larger than the area; it is then held at 0.
  if (room < 0.0) return 0.0;
  return std::min(std::max(wanted, 0.0), room);
}

}  // namespace

int HitTestCropFrame(const CropDrag& drag, const CropPane& pane, const CropRect& crop, int32_t x, int32_t y) {
  if (!pane.customSize || !Usable(pane)) return kHandleNone;
  const PixelRect* h = pane.geometry.handles;
  const PixelRect& p = pane.image;
  // For a corner or edge drag, the test uses the place where the dragged side is, not the pointer
  // itself.
  if (drag.state >= 0 && drag.state <= kHandleRightEdge) {
    x -= drag.offsetX;
    y -= drag.offsetY;
  }
  if (drag.Active()) {
    x = Clamp(x, p.left, p.right);
    y = Clamp(y, p.top, p.bottom);
  }
  int result = kHandleNone;
  bool foundIdle = false;
  switch (drag.state) {
    case kHandleTopLeft:
    case kHandleTopRight:
    case kHandleBottomLeft:
    case kHandleBottomRight:
    case kHandleImage:
      // Bottom right is the fallback, so such a drag has a corner even when no handle contains the
      // point. The handles come from the sorted frame, so once a corner has crossed the opposite
      // one the result can differ from drag.state.
      result = kHandleBottomRight;
      for (int i = kHandleTopLeft; i <= kHandleBottomLeft; ++i) {
        if (h[i].Contains(x, y)) {
          result = i;
          break;
        }
      }
      break;
    case kHandleTopEdge:
    case kHandleBottomEdge: result = h[kHandleTopEdge].Contains(x, y) ? kHandleTopEdge : kHandleBottomEdge; break;
    case kHandleLeftEdge:
    case kHandleRightEdge: result = h[kHandleLeftEdge].Contains(x, y) ? kHandleLeftEdge : kHandleRightEdge; break;
    case kHandleFrame: result = kHandleFrame; break;
    default:
      // The order of the numbers decides where handles overlap: corners win over edges, edges over
      // the frame, and the frame over the image.
      for (int i = 0; i < kHandleCount; ++i) {
        if (h[i].Contains(x, y)) {
          result = i;
          foundIdle = true;
          break;
        }
      }
      break;
  }
  // With no crop yet, any click in the image starts a new frame.
  if ((result == kHandleTopEdge || result == kHandleLeftEdge || foundIdle) && IsCropRectZero(crop)) {
    result = kHandleImage;
  }
  return result;
}

bool BeginCropDrag(CropDrag* drag, int handle, const CropPane& pane, int32_t x, int32_t y) {
  if (handle < 0 || handle >= kHandleCount || !Usable(pane)) return false;
  drag->clickX = x;
  drag->clickY = y;
  drag->moved = false;
  DragOffset(handle, pane.geometry.frame, x - pane.image.left, y - pane.image.top, &drag->offsetX, &drag->offsetY);
  drag->state = handle;
  return true;
}

bool MoveCropDrag(CropDrag* drag, CropRect* crop, const CropPane& pane, int32_t x, int32_t y) {
  if (!drag->Active() || !Usable(pane)) return false;
  if (!drag->moved) {
    const int64_t dx = std::llabs(int64_t{x} - drag->clickX);
    const int64_t dy = std::llabs(int64_t{y} - drag->clickY);
    // A new frame needs more than 2 pixels of movement in one direction, so a slightly unsteady
    // click does not start one. Existing handles follow from the first pixel.
    drag->moved = drag->state == kHandleImage ? (dx > 2 || dy > 2) : (dx != 0 || dy != 0);
    if (!drag->moved) return false;
  }
  const PixelRect& p = pane.image;
  // Moving and new-frame drags skip this because their cases below use the offset themselves, as
  // ox and oy: as the grab distance for a move, as the fixed corner for a new frame.
  if (drag->state <= kHandleRightEdge) {
    x -= drag->offsetX;
    y -= drag->offsetY;
  }
  const int32_t px = Clamp(x - p.left, 0, p.Width());
  const int32_t py = Clamp(y - p.top, 0, p.Height());
  const double w = pane.area.width, h = pane.area.height;
  const double mx = w * px / p.Width(), my = h * py / p.Height();
  const double ox = w * drag->offsetX / p.Width(), oy = h * drag->offsetY / p.Height();
  CropRect& c = *crop;
  switch (drag->state) {
    case kHandleTopLeft: c.left = mx; c.top = my; break;
    case kHandleTopRight: c.right = mx; c.top = my; break;
    case kHandleBottomLeft: c.left = mx; c.bottom = my; break;
    case kHandleBottomRight: c.right = mx; c.bottom = my; break;
    case kHandleTopEdge: c.top = my; break;
    case kHandleBottomEdge: c.bottom = my; break;
    case kHandleLeftEdge: c.left = mx; break;
    case kHandleRightEdge: c.right = mx; break;
    case kHandleFrame: {
      // The size is taken before the sides change and added back afterwards, so hitting the border
      // stops the frame without shrinking it.
      const double fw = c.right - c.left, fh = c.bottom - c.top;
      c.left = MoveClamped(mx - ox, w - fw);
      c.top = MoveClamped(my - oy, h - fh);
      c.right = c.left + fw;
      c.bottom = c.top + fh;
      break;
    }
    default:
      c.left = std::min(ox, mx);
      c.top = std::min(oy, my);
      c.right = std::max(ox, mx);
      c.bottom = std::max(oy, my);
      break;
  }
  return true;
}

void EndCropDrag(CropDrag* drag, CropRect* crop, const PaneArea& area) {
  const int state = drag->state;
  // A drag that moved but ended in a zero rectangle still gives a minimum frame; a click without
  // movement leaves a zero crop alone.
  if (drag->moved && IsCropRectZero(*crop)) *crop = CropRect{0.0, 0.0, kMinimumCropMm, kMinimumCropMm};
  drag->moved = false;
  if (!IsCropRectZero(*crop)) {
    // For the other handles and a new frame both flags are false, so widening goes to the right
    // and downwards.
    const bool leftDragged = state == kHandleTopLeft || state == kHandleBottomLeft || state == kHandleLeftEdge;
    const bool topDragged = state == kHandleTopLeft || state == kHandleTopRight || state == kHandleTopEdge;
    EnforceMinimum(&crop->left, &crop->right, area.width, leftDragged);
    EnforceMinimum(&crop->top, &crop->bottom, area.height, topDragged);
  }
  drag->state = -1;
}

bool DoubleClickSelectsWholeArea(const CropPane& pane, int32_t x, int32_t y) {
  if (!pane.customSize || !Usable(pane) || !pane.image.Contains(x, y)) return false;
  return !pane.geometry.handles[kHandleFrame].Contains(x, y);
}

}  // namespace tanzelot
