/*
 * Copies pixels while swapping their outer bytes, from either end.
 */
#include "scanner/tanzelot/ui/preview/preview_line_copy.h"

namespace tanzelot {

void CopyLineForDisplay(const uint8_t* rgb, uint8_t* display, int width, bool mirror) {
  for (int x = 0; x < width; ++x) {
    const uint8_t* in = rgb + 3 * x;
    // Mirrored, width 4 sends pixel 0 to byte 9.
    uint8_t* out = display + 3 * (mirror ? width - 1 - x : x);
    out[0] = in[2];
    out[1] = in[1];
    out[2] = in[0];
  }
}

}  // namespace tanzelot
