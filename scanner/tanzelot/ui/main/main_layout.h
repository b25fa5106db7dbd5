#pragma once
// Layout rules of the main scan dialog that need no window: scaling of its direct
// children by the main ratio and the preview pane's background colour.
#include <cstdint>

#include "scanner/tanzelot/ui/pane/pixel_rect.h"

namespace tanzelot {

// A direct child's rectangle in the dialog's client area scaled by the ratio: position,
// width and height each multiplied and truncated toward zero. The drop-down boxes (scan
// type, resolution, rotation, paper size, feeder) keep their height: their list height
// is not theirs to scale.
PixelRect ScaleMainDialogChild(int controlId, const PixelRect& rect, double ratio);

// The pane's background: the button face colour (0x00BBGGRR) with each channel times
// 75 / 100, truncated.
uint32_t PaneColourOf(uint32_t buttonFace);

}  // namespace tanzelot
