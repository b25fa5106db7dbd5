#pragma once
// Preview and re-processing work on 24-bit lines; before the page's own conversion a
// line is brought back to the scanner's format, as if the scanner had delivered it.
#include <cstddef>
#include <cstdint>

namespace tanzelot {

// Reduces `width` 24-bit pixels of `line` in place to `scanFormat`: 1 (bit set, MSB
// first, when green > threshold / 256), 8 (green), 48 (each byte x 257, little-endian;
// the line must hold 6 x width bytes); 24 and other formats stay as they are. 2 when the
// line is shorter than the format needs, else 0.
int ReducePreviewLine(uint8_t* line, size_t lineBytes, int32_t width, uint32_t scanFormat,
                      int32_t threshold);

}  // namespace tanzelot
