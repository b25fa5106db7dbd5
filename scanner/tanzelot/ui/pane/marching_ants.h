#pragma once
// The marching ants of the crop frame: which phase to draw and where in the 8-pixel
// pattern strips each side of the frame starts.
#include <cstdint>

#include "scanner/tanzelot/ui/pane/pixel_rect.h"

namespace tanzelot {

// Pixel i of a pattern strip is black (4 black, 4 white, repeating).
inline bool AntPatternBlack(int32_t i) { return ((i % 8) + 8) % 8 < 4; }

// Source offsets (0-7) into the strips: x into the horizontal strip for the top and
// bottom lines, y into the vertical strip for the left and right columns.
struct AntOffsets {
  int32_t top = 0;
  int32_t bottom = 0;
  int32_t left = 0;
  int32_t right = 0;
};

// With no drag the ants march one step every 60 ms of `tickMs` and are drawn only when
// the phase changed (or `force`), which is then stored in *antPhase (-1 at start).
// While the frame is moved they keep the stored phase; while it is resized they stand
// still on the pixel grid. False when nothing needs drawing.
bool ComputeMarchingAnts(int dragState, uint32_t tickMs, bool force, int32_t* antPhase, const PixelRect& frame,
                         AntOffsets* offsets);

}  // namespace tanzelot
