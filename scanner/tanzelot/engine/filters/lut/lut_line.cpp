/*
 * Rewrites one line of pixels in place, replacing each byte by its table entry or, for bi-level
 * lines, by its complement.
 */
#include "scanner/tanzelot/engine/filters/lut/lut_line.h"

#include <cstddef>

#include "scanner/tanzelot/engine/filters/lut/lut_filter.h"

namespace tanzelot {

int32_t ApplyLutToLine(int32_t bits, int32_t width, uint8_t* line, const uint8_t* r,
                       const uint8_t* g, const uint8_t* b) {
  // Leaves before the pointer checks, and keeps a negative width from becoming a huge size_t
  // below.
  if (width <= 0) return lut_status::kOk;
  const size_t pixels = static_cast<size_t>(width);
  switch (bits) {
    case 24:
      if (!line || !r || !g || !b) return lut_status::kBadArgument;
      for (size_t i = 0; i < pixels; ++i) {
        uint8_t* pixel = line + 3 * i;
        pixel[0] = r[pixel[0]];
        pixel[1] = g[pixel[1]];
        pixel[2] = b[pixel[2]];
      }
      return lut_status::kOk;
    case 8:
      // Grey needs only the green table, so r and b may be null here.
      if (!line || !g) return lut_status::kBadArgument;
      for (size_t i = 0; i < pixels; ++i) line[i] = g[line[i]];
      return lut_status::kOk;
    case 1: {
      // A bi-level line has no tables of its own: only colour reverse reaches it.
      if (!line) return lut_status::kBadArgument;
      // A width of 10 gives 17 / 8 = 2 bytes; the unused bits of the last byte are inverted as
      // well.
      const size_t bytes = (pixels + 7) / 8;
      for (size_t i = 0; i < bytes; ++i) line[i] = static_cast<uint8_t>(~line[i]);
      return lut_status::kOk;
    }
    default:
      return lut_status::kOk;
  }
}

}  // namespace tanzelot
