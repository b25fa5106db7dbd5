#pragma once
// Grey value of a colour pixel and the light-pixel test of the background whitening.
#include <cstdint>

namespace tanzelot {

// trunc(green x 0.587 + red x 0.299 + blue x 0.114) evaluated in extended precision,
// with (255, 255, 255) giving 255 and (0, 0, 0) giving 0.
int32_t GrayOfPixel(uint8_t red, uint8_t green, uint8_t blue);

// True when value >= 255 - level, with the level clamped to 0..100.
bool IsLightPixel(int32_t level, int32_t value);

}  // namespace tanzelot
