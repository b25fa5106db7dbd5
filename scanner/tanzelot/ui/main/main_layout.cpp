/*
 * Pure arithmetic for the dialog's layout and colours; it keeps no state and touches no window.
 */
#include "scanner/tanzelot/ui/main/main_layout.h"

#include "common/framework/scale_length.h"
#include "scanner/tanzelot/ui/main/control_settings.h"

namespace tanzelot {
namespace {

bool KeepsHeight(int controlId) {
  switch (controlId) {
    case control::kScanType:
    case control::kResolution:
    case control::kRotation:
    case control::kPaperSize:
    case control::kFeeder:
      return true;
    default:
      return false;
  }
}

}  // namespace

PixelRect ScaleMainDialogChild(int controlId, const PixelRect& rect, double ratio) {
  const int32_t left = tanz::ScaleLength(rect.left, ratio);
  const int32_t top = tanz::ScaleLength(rect.top, ratio);
  const int32_t width = tanz::ScaleLength(rect.Width(), ratio);
  const int32_t height = KeepsHeight(controlId) ? rect.Height() : tanz::ScaleLength(rect.Height(), ratio);
  // The far edges come from the scaled size, not from scaling them directly: left 3 and width 5 at
  // 1.5 give 4 and 7, so right is 11, where scaling 8 would give 12.
  return {left, top, left + width, top + height};
}

uint32_t PaneColourOf(uint32_t buttonFace) {
  uint32_t colour = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t channel = (buttonFace >> shift) & 0xFF;
    // Multiplying before dividing keeps the integer result: 240 gives 180.
    colour |= (channel * 75 / 100) << shift;
  }
  return colour;
}

}  // namespace tanzelot
