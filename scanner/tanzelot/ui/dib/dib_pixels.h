#pragma once
// The pixel memory of a bottom-up device-independent bitmap as plain bytes: its line
// addresses, its fill and the composite of one bitmap into another. Portable, so that
// the bounds are checked natively; CMyDibSection2 runs these over its DIB section.
#include <cstdint>

namespace tanzelot {

struct DibPixels {
  uint8_t* pixels = nullptr;  // first byte of the memory (the bottom line); not owned
  int32_t width = 0;
  int32_t height = 0;
  int bits = 0;
};

// Bytes of one stored line, a multiple of 4.
int64_t DibStride(int32_t width, int bits);

// Sizes above 0, bits 1, 4, 8, 16, 24 or 32, and pixel memory below 2 GiB.
bool DibSizeAccepted(int bits, int32_t height, int32_t width);

// Pixel x of picture line `line` (0 at the top); line -1 gives the start of the memory.
uint8_t* DibLineAddress(const DibPixels& dib, int32_t line, int32_t x);

// colour: red in the low byte, then green, blue and alpha. 32 bits get (blue, green,
// red, alpha), 24 bits (blue, green, red), 8 bits the red byte; other depths nothing.
void DibFill(const DibPixels& dib, uint32_t colour);

// Copies (equal depths) or blends (32-bit source into 24 bits) `source` into `dest` at
// column x, line 0. A negative x skips that many source columns. The area is cut to
// both bitmaps; nothing happens when nothing is left.
void DibComposite(const DibPixels& dest, int32_t x, int32_t width, int32_t height, const DibPixels& source);

}  // namespace tanzelot
