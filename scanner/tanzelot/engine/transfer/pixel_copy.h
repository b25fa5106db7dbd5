#pragma once
// Pixel copies of the image store: whole pixels (8 to 48 bits) and single bits, with
// steps of either sign so that one routine writes rows, mirrored rows and columns.
#include <cstddef>
#include <cstdint>

namespace tanzelot {

// Copies `count` pixels of `bitsPerPixel` (8, 16, 24 or 48). The steps are the byte
// distances between consecutive pixels (negative: backwards from `dest`). With `swap`,
// the first and third sample of 24- and 48-bit pixels are exchanged.
void CopyPixels(int bitsPerPixel, const uint8_t* source, int64_t count, uint8_t* dest, ptrdiff_t destStep,
                ptrdiff_t sourceStep, bool swap);

// Copies `count` 1-bit pixels; a mask names the bit (0x80 is the leftmost pixel of a
// byte). A step of +1 walks the bits rightwards into the next byte, -1 leftwards into
// the previous byte; any other step moves by that many whole bytes, keeping the mask.
// Each destination bit is set or cleared to its source bit.
void CopyBits(int64_t count, uint8_t* dest, const uint8_t* source, ptrdiff_t sourceStep, uint8_t destMask,
              ptrdiff_t destStep, uint8_t sourceMask);

}  // namespace tanzelot
