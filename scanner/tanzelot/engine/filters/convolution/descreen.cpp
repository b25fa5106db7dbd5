/*
 * Pairs the two descreening rings, so a failed set-up of either one leaves both released for the
 * owning stage.
 */
#include "scanner/tanzelot/engine/filters/convolution/descreen.h"

namespace tanzelot {

int SetupDescreen(const DescreenGeometry& geometry, ConvolutionRing* blur,
                  ConvolutionRing* sharpen) {
  if (blur == nullptr || sharpen == nullptr) return ring_status::kBadArgument;
  int status = SetupRing(geometry.scannerWidth, geometry.bits, geometry.scannerLines, blur,
                         kDescreenBlurKernel);
  if (status == ring_status::kOk) {
    status = SetupRing(geometry.outputWidth, geometry.bits, geometry.outputLines, sharpen,
                       kDescreenSharpenKernel);
  }
  // If only the sharpen ring failed, the blur ring already holds rows; freeing the empty one too
  // does no harm.
  if (status != ring_status::kOk) FreeDescreen(blur, sharpen);
  return status;
}

void FreeDescreen(ConvolutionRing* blur, ConvolutionRing* sharpen) {
  FreeRing(blur);
  FreeRing(sharpen);
}

}  // namespace tanzelot
