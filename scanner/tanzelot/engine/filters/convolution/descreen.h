#pragma once
// Descreening: a blur on the scanner's lines before resampling breaks up the print
// screen, and a sharpen on the output lines restores the edges. Both rings belong to
// the stage that sets them up.
#include <cstdint>

#include "scanner/tanzelot/engine/filters/convolution/convolution_ring.h"

namespace tanzelot {

inline constexpr ConvolutionKernel kDescreenBlurKernel = {{1, 1, 1, 1, 1, 1, 1, 1, 1}, 9};
inline constexpr ConvolutionKernel kDescreenSharpenKernel = {{0, -1, 0, -1, 10, -1, 0, -1, 0}, 6};

struct DescreenGeometry {
  int32_t scannerWidth;
  int32_t scannerLines;
  int32_t outputWidth;
  int32_t outputLines;
  int32_t bits;  // the scanner format, equal to the output bits
};

// Sets up the blur ring for the scanner lines and the sharpen ring for the output
// lines. A failure of either releases both and gives that ring's status.
int SetupDescreen(const DescreenGeometry& geometry, ConvolutionRing* blur,
                  ConvolutionRing* sharpen);

void FreeDescreen(ConvolutionRing* blur, ConvolutionRing* sharpen);

}  // namespace tanzelot
