#pragma once
// One-dimensional error diffusion from 8-bit grey to 1 bit (black-and-white photo).
#include <cstdint>

namespace tanzelot {

// Converts `width` grey pixels of `source` into packed bits in `destination` (MSB first,
// set = light). The level brightens or darkens the input (128 leaves it as is; 0 adds
// 170). The whole error of each pixel goes to the next one; `accumulator` carries it
// from line to line and is owned by the caller (start it at 0). `destination` may be
// `source` itself. 0 on success; 2 for a negative width or a missing buffer.
int ErrorDiffuseLine(int32_t width, uint8_t* destination, const uint8_t* source,
                     int32_t level, int32_t* accumulator);

}  // namespace tanzelot
