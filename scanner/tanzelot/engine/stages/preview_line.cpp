/*
 * Turns a 24-bit line into the scanner's own format inside the same buffer, so that later
 * conversion sees the layout a real scan would give.
 */
#include "scanner/tanzelot/engine/stages/preview_line.h"

#include "scanner/tanzelot/engine/stages/stage_line_bytes.h"

namespace tanzelot {

int ReducePreviewLine(uint8_t* line, size_t lineBytes, int32_t width, uint32_t scanFormat,
                      int32_t threshold) {
  if (line == nullptr || width <= 0) return 2;
  if (StageLineBytes(width, 24) > lineBytes) return 2;
  switch (scanFormat) {
    case 1: {
      // The threshold is on a 16-bit scale and green is a byte: 32768 gives a cut of 128, so green
      // 129 sets the bit and 128 does not.
      const int32_t cut = threshold / 256;
      uint8_t byte = 0;
      int32_t x = 0;
      for (; x < width; ++x) {
        const int32_t green = line[3 * static_cast<size_t>(x) + 1];
        if (green > cut) byte = static_cast<uint8_t>(byte | (0x80u >> (x % 8)));
        if (x % 8 == 7) {
          line[x / 8] = byte;
          byte = 0;
        }
      }
      // Flushes a last partial byte; width 10 fills byte 0 and puts two pixels in the top bits of
      // byte 1, the rest zero.
      if (width % 8 != 0) line[width / 8] = byte;
      return 0;
    }
    case 8:
      for (int32_t x = 0; x < width; ++x) line[x] = line[3 * static_cast<size_t>(x) + 1];
      return 0;
    case 48: {
      const size_t samples = 3 * static_cast<size_t>(width);
      if (StageLineBytes(width, 48) > lineBytes) return 2;
      // From the end, so no sample is overwritten before it is read.
      for (size_t i = samples; i-- > 0;) {
        const uint8_t value = line[i];
        line[2 * i] = value;
        line[2 * i + 1] = value;
      }
      return 0;
    }
    default:
      return 0;
  }
}

}  // namespace tanzelot
