// The grey value is computed inline (gray_of_pixel.h); what makes its integer form
// exact is checked here, once, at compile time.
#include "scanner/tanzelot/engine/filters/pixel/gray_of_pixel.h"

namespace tanzelot::gray_weights {

static_assert(static_cast<double>(kGreenUnits) == kGreenWeight * kTwoTo56 &&
                  static_cast<double>(kRedUnits) == kRedWeight * kTwoTo56 &&
                  static_cast<double>(kBlueUnits) == kBlueWeight * kTwoTo56,
              "each weight is a whole number of 2^-56 units");
static_assert(kGreenUnits + kRedUnits + kBlueUnits <= UINT64_MAX / 255,
              "the largest sum fits 64 bits");
static_assert(((kGreenUnits + kRedUnits + kBlueUnits) * 255) >> 56 <= 255,
              "grey values stay below 256");

}  // namespace tanzelot::gray_weights
