/*
 * Works out where in the 8-pixel pattern each side of the frame starts, in three cases: an idle
 * frame whose ants march clockwise with the clock, a frame being moved, and one being resized.
 */
#include "scanner/tanzelot/ui/pane/marching_ants.h"

#include "scanner/tanzelot/ui/pane/crop_geometry.h"

namespace tanzelot {
namespace {

// Frame coordinates may be negative (a frame left of the client origin): C++'s % keeps
// the sign, the strips need 0-7.
int32_t Mod8(int64_t v) { return static_cast<int32_t>(((v % 8) + 8) % 8); }

}  // namespace

bool ComputeMarchingAnts(int dragState, uint32_t tickMs, bool force, int32_t* antPhase, const PixelRect& frame,
                         AntOffsets* offsets) {
  const bool dragging = dragState >= 0;
  const int32_t c = dragging ? 0 : static_cast<int32_t>((tickMs / 60) & 7);
  if (c == *antPhase && !force) return false;
  const int64_t x0 = frame.left, y0 = frame.top, x1 = frame.right, y1 = frame.bottom;
  AntOffsets o;
  if (!dragging) {
    *antPhase = c;
    o.top = Mod8(7 - c);
    o.left = Mod8(c);
    o.bottom = Mod8(y1 - y0 + c - 1);
    o.right = Mod8(7 - Mod8(x1 - x0 + c - 1));
  } else if (dragState == kHandleFrame) {
    const int64_t p = *antPhase;
    o.top = Mod8(7 - p);
    o.left = Mod8(p);
    o.bottom = Mod8(p);
    o.right = Mod8(7 - p);
  } else {
    // Each offset follows the side's own client coordinate, so a pixel keeps its colour while the
    // edges move: with x0 = 3, top is 7 - Mod8(-3) = 7 - 5 = 2.
    o.top = Mod8(7 - Mod8(-x0));
    o.left = Mod8(y0);
    o.bottom = Mod8(x0);
    o.right = Mod8(7 - Mod8(-y0));
  }
  *offsets = o;
  return true;
}

}  // namespace tanzelot
