/*
 * Turns a sharpness level into a table kernel and runs it over an image's lines through the
 * owner's ring. After set-up the owner pushes a line, then filters while SharpnessLinesReady is
 * above 0, since a push is refused while a line waits. The state between calls lives in the ring.
 */
#include "scanner/tanzelot/engine/filters/convolution/sharpness.h"

namespace tanzelot {

const SharpnessKernelRow* FindSharpnessKernel(int32_t level) {
  for (const SharpnessKernelRow& row : SharpnessKernelTable) {
    if (row.level == level) return &row;
  }
  return nullptr;
}

int SetupSharpness(const SharpnessParameters& parameters, ConvolutionRing* ring) {
  if (parameters.level < -2 || parameters.level > 3) return ring_status::kWrongState;
  if (parameters.bits != 24 && parameters.bits != 8) return ring_status::kWrongState;
  if (parameters.width < 3 || parameters.lines == 0 || parameters.bytesPerLine == 0) {
    return ring_status::kWrongState;
  }
  const SharpnessKernelRow* row = FindSharpnessKernel(parameters.level);
  // Level 0 passes the range check but has no row, so it ends here with the ring untouched.
  if (row == nullptr) return ring_status::kWrongState;

  ConvolutionKernel kernel{};
  for (int i = 0; i < 9; ++i) kernel.weights[i] = row->weights[i];
  kernel.divisor = row->divisor;
  const int status = SetupRing(parameters.width, parameters.bits, parameters.lines, ring, kernel);
  if (status == ring_status::kOk || status == ring_status::kNoMemory) return status;
  return ring_status::kBadArgument;
}

int PushSharpnessLine(const uint8_t* line, size_t lineBytes, ConvolutionRing* ring) {
  // The ring's 3, given for instance when a line still waits, reaches the caller as 2.
  return PushRingLine(line, lineBytes, ring) == ring_status::kOk ? ring_status::kOk
                                                                 : ring_status::kBadArgument;
}

int FilterSharpnessLine(uint8_t* out, size_t outBytes, ConvolutionRing* ring) {
  return FilterRingLine(out, outBytes, ring) == ring_status::kOk ? ring_status::kOk
                                                                 : ring_status::kBadArgument;
}

void FreeSharpness(ConvolutionRing* ring) { FreeRing(ring); }

int32_t SharpnessLinesReady(const ConvolutionRing& ring) { return ring.ready; }

}  // namespace tanzelot
