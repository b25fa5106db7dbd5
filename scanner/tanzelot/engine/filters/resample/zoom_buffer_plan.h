#pragma once
// Pixel layouts the resampler accepts and the sizes of the buffers one page needs.
// Every size is computed in size_t and checked, so a huge page is refused instead of
// wrapping into a small allocation (which matters most in the 32-bit data source).
#include <cstddef>
#include <cstdint>

namespace tanzelot {

// 1, 8, 16, 24, 32, 48 or 64 bits per pixel.
bool IsZoomBitDepth(int32_t bits);

// Channels per pixel: 1 for 1, 8 and 16 bits, 3 for 24 and 48, 4 for 32 and 64.
int32_t ZoomChannelsOf(int32_t bits);

// Bytes per sample: 2 for 16, 48 and 64 bits (little-endian), else 1. 1-bit lines are
// worked on as 8-bit lines of 0 and 255.
int32_t ZoomSampleBytesOf(int32_t bits);

struct ZoomBufferPlan {
  std::size_t sourceLineBytes;       // what PushLine reads
  std::size_t destinationLineBytes;  // what PullLine writes
  std::size_t rowValues;             // values per row: destination width x channels
  std::size_t byteLinePixels;        // 1-bit only: max(destination, source width)
  std::size_t xEntries;              // destination width
  std::size_t yEntries;              // destination lines
};

// Fills *plan and returns 0, or returns 1 when a size overflows size_t or one buffer
// (rows as 64-bit values, tables, lines) would exceed maxBufferBytes. Sizes must be
// positive and bits a zoom bit depth.
int PlanZoomBuffers(int32_t destinationWidth, int32_t destinationLines, int32_t sourceWidth,
                    int32_t bits, std::size_t maxBufferBytes,
                    ZoomBufferPlan* plan);

}  // namespace tanzelot
