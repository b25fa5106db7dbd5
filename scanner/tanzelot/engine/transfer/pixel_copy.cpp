/*
 * Copies runs of pixels between a scanner row and a stored row or column, where the sign and size
 * of the steps set the direction. CopyPixels handles whole-byte pixels, and CopyBits walks single
 * bits with Advance moving a byte offset and a mask together.
 */
#include "scanner/tanzelot/engine/transfer/pixel_copy.h"

#include <cstring>

namespace tanzelot {

void CopyPixels(int bitsPerPixel, const uint8_t* source, int64_t count, uint8_t* dest, ptrdiff_t destStep,
                ptrdiff_t sourceStep, bool swap) {
  const ptrdiff_t pixelBytes = bitsPerPixel / 8;
  if (count <= 0 || pixelBytes <= 0) return;
  const bool swapSamples = swap && (bitsPerPixel == 24 || bitsPerPixel == 48);
  // One block copy will do only when both sides are tightly packed and no samples change places.
  if (!swapSamples && destStep == pixelBytes && sourceStep == pixelBytes) {
    std::memcpy(dest, source, static_cast<size_t>(count * pixelBytes));
    return;
  }
  const ptrdiff_t sample = pixelBytes / 3;  // 1 or 2 bytes when swapping
  for (int64_t i = 0; i < count; ++i) {
    const uint8_t* from = source + static_cast<ptrdiff_t>(i) * sourceStep;
    uint8_t* to = dest + static_cast<ptrdiff_t>(i) * destStep;
    if (swapSamples) {
      // Source and destination must not overlap: this write would destroy the first sample before
      // it is read. Bytes 10 20 30 become 30 20 10; 48-bit samples keep their own byte order.
      std::memcpy(to, from + 2 * sample, static_cast<size_t>(sample));
      std::memcpy(to + sample, from + sample, static_cast<size_t>(sample));
      std::memcpy(to + 2 * sample, from, static_cast<size_t>(sample));
    } else {
      std::memcpy(to, from, static_cast<size_t>(pixelBytes));
    }
  }
}

namespace {

// One step of a bit walk; the pointer moves only when it stays inside the walk.
void Advance(ptrdiff_t step, ptrdiff_t& offset, uint8_t& mask) {
  if (step == 1) {
    mask = static_cast<uint8_t>(mask >> 1);
    // Past the last bit, 0x01 shifts to 0 and the walk resumes at 0x80 of the next byte.
    if (!mask) {
      mask = 0x80;
      ++offset;
    }
  } else if (step == -1) {
    mask = static_cast<uint8_t>(mask << 1);
    if (!mask) {
      mask = 0x01;
      --offset;
    }
  } else {
    offset += step;
  }
}

}  // namespace

void CopyBits(int64_t count, uint8_t* dest, const uint8_t* source, ptrdiff_t sourceStep, uint8_t destMask,
              ptrdiff_t destStep, uint8_t sourceMask) {
  // Offsets instead of moving pointers: a walk never forms an address outside its buffer.
  ptrdiff_t from = 0;
  ptrdiff_t to = 0;
  for (int64_t i = 0; i < count; ++i) {
    if (i > 0) {
      Advance(sourceStep, from, sourceMask);
      Advance(destStep, to, destMask);
    }
    if (source[from] & sourceMask) {
      dest[to] = static_cast<uint8_t>(dest[to] | destMask);
    } else {
      // Only the masked bit changes, so neighbouring pixels in the same byte survive.
      dest[to] = static_cast<uint8_t>(dest[to] & ~destMask);
    }
  }
}

}  // namespace tanzelot
