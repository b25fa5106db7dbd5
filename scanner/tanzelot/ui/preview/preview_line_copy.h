#pragma once
// One line of the preview image (bytes red, green, blue per pixel, never mirrored) as
// the display bitmap takes it: blue, green, red, and right to left when mirrored.
#include <cstdint>

namespace tanzelot {

// The mirror flag of a record's orientation field.
constexpr bool IsMirrored(int32_t orientation) { return (orientation & 1) != 0; }

// `rgb` and `display` hold `width` pixels each and must not overlap.
void CopyLineForDisplay(const uint8_t* rgb, uint8_t* display, int width, bool mirror);

}  // namespace tanzelot
