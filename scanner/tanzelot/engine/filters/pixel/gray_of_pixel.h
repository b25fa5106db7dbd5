#pragma once
// Grey value of a colour pixel and the light-pixel test of the background whitening.
// Inline: the whitening filter asks for both on every pixel of a page.
#include <cstdint>

namespace tanzelot {

namespace gray_weights {
// The weights are the double constants 0.587, 0.299 and 0.114. Each is an integer
// multiple of 2^-56, so a product with an 8-bit value and every partial sum below 256
// has at most 64 significant bits: the extended-precision sum is exact. Computing that
// exact sum in integers (units of 2^-56) gives the same result on every target,
// whatever the precision setting of the x87 unit in the host process (the proof is in
// gray_of_pixel.cpp).
constexpr double kTwoTo56 = 72057594037927936.0;
constexpr double kGreenWeight = 0.587;
constexpr double kRedWeight = 0.299;
constexpr double kBlueWeight = 0.114;

constexpr uint64_t kGreenUnits = static_cast<uint64_t>(kGreenWeight * kTwoTo56);
constexpr uint64_t kRedUnits = static_cast<uint64_t>(kRedWeight * kTwoTo56);
constexpr uint64_t kBlueUnits = static_cast<uint64_t>(kBlueWeight * kTwoTo56);
}  // namespace gray_weights

// trunc(green x 0.587 + red x 0.299 + blue x 0.114) evaluated in extended precision,
// with (255, 255, 255) giving 255 and (0, 0, 0) giving 0.
inline int32_t GrayOfPixel(uint8_t red, uint8_t green, uint8_t blue) {
  using namespace gray_weights;
  if (red == 255 && green == 255 && blue == 255) return 255;
  if (red == 0 && green == 0 && blue == 0) return 0;
  const uint64_t units = green * kGreenUnits + red * kRedUnits + blue * kBlueUnits;
  return static_cast<int32_t>(units >> 56);
}

// True when value >= 255 - level, with the level clamped to 0..100.
inline bool IsLightPixel(int32_t level, int32_t value) {
  const int32_t clamped = level < 0 ? 0 : (level > 100 ? 100 : level);
  return value >= 255 - clamped;
}

}  // namespace tanzelot
