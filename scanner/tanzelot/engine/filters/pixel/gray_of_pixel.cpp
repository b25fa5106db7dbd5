#include "scanner/tanzelot/engine/filters/pixel/gray_of_pixel.h"

namespace tanzelot {
namespace {

// The weights are the double constants 0.587, 0.299 and 0.114. Each is an integer
// multiple of 2^-56, so a product with an 8-bit value and every partial sum below 256
// has at most 64 significant bits: the extended-precision sum is exact. Computing that
// exact sum in integers (units of 2^-56) gives the same result on every target,
// whatever the precision setting of the x87 unit in the host process.
constexpr double kTwoTo56 = 72057594037927936.0;
constexpr double kGreenWeight = 0.587;
constexpr double kRedWeight = 0.299;
constexpr double kBlueWeight = 0.114;

constexpr uint64_t kGreenUnits = static_cast<uint64_t>(kGreenWeight * kTwoTo56);
constexpr uint64_t kRedUnits = static_cast<uint64_t>(kRedWeight * kTwoTo56);
constexpr uint64_t kBlueUnits = static_cast<uint64_t>(kBlueWeight * kTwoTo56);

static_assert(static_cast<double>(kGreenUnits) == kGreenWeight * kTwoTo56 &&
                  static_cast<double>(kRedUnits) == kRedWeight * kTwoTo56 &&
                  static_cast<double>(kBlueUnits) == kBlueWeight * kTwoTo56,
              "each weight is a whole number of 2^-56 units");
static_assert(kGreenUnits + kRedUnits + kBlueUnits <= UINT64_MAX / 255,
              "the largest sum fits 64 bits");
static_assert(((kGreenUnits + kRedUnits + kBlueUnits) * 255) >> 56 <= 255,
              "grey values stay below 256");

}  // namespace

int32_t GrayOfPixel(uint8_t red, uint8_t green, uint8_t blue) {
  if (red == 255 && green == 255 && blue == 255) return 255;
  if (red == 0 && green == 0 && blue == 0) return 0;
  const uint64_t units = green * kGreenUnits + red * kRedUnits + blue * kBlueUnits;
  return static_cast<int32_t>(units >> 56);
}

bool IsLightPixel(int32_t level, int32_t value) {
  const int32_t clamped = level < 0 ? 0 : (level > 100 ? 100 : level);
  return value >= 255 - clamped;
}

}  // namespace tanzelot
