#pragma once
// The sharpness adjustment: one convolution ring per owner (each stage keeps its own),
// set up from the kernel of the chosen level.
#include <cstddef>
#include <cstdint>

#include "scanner/tanzelot/engine/filters/convolution/convolution_ring.h"

namespace tanzelot {

// One row per level: nine weights, the divisor, the level.
struct SharpnessKernelRow {
  int32_t weights[9];
  int32_t divisor;
  int32_t level;
};
static_assert(sizeof(SharpnessKernelRow) == 44, "table row is eleven int32");

inline constexpr SharpnessKernelRow SharpnessKernelTable[5] = {
    {{1, 1, 1, 1, 1, 1, 1, 1, 1}, 9, -2},
    {{0, 1, 0, 1, 4, 1, 0, 1, 0}, 8, -1},
    {{0, -1, 0, -1, 12, -1, 0, -1, 0}, 8, 1},
    {{0, -1, 0, -1, 8, -1, 0, -1, 0}, 4, 2},
    {{0, -3, 0, -3, 20, -3, 0, -3, 0}, 8, 3},
};

struct SharpnessParameters {
  int32_t level;         // -2..3, 0 means off
  int32_t bits;          // 24 for colour, 8 for grey
  int32_t width;
  int32_t lines;
  int32_t bytesPerLine;
};

// The table row of a level, or nullptr when the table has none.
const SharpnessKernelRow* FindSharpnessKernel(int32_t level);

// 3 for a level outside -2..3 or without a row (0), bits other than 8 and 24, width
// below 3, or zero lines or bytes per line; otherwise SetupRing on the owner's ring with
// that row's kernel, its failures given as 1 (no memory) or 2.
int SetupSharpness(const SharpnessParameters& parameters, ConvolutionRing* ring);

// 2 on any failure of the ring.
int PushSharpnessLine(const uint8_t* line, size_t lineBytes, ConvolutionRing* ring);
int FilterSharpnessLine(uint8_t* out, size_t outBytes, ConvolutionRing* ring);
void FreeSharpness(ConvolutionRing* ring);
int32_t SharpnessLinesReady(const ConvolutionRing& ring);

}  // namespace tanzelot
