#pragma once
// The only place the image meets the tables: one look-up per byte.
#include <cstdint>

namespace tanzelot {

// Maps one line through the tables: 24 bits R, G, B per pixel; 8 bits through G;
// 1 bit inverts every byte of the line ((width + 7) / 8 bytes); other depths stay as
// they are. 2 for a null line or table when there is something to map, else 0.
int32_t ApplyLutToLine(int32_t bits, int32_t width, uint8_t* line, const uint8_t* r,
                       const uint8_t* g, const uint8_t* b);

}  // namespace tanzelot
