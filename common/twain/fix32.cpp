#include "common/twain/fix32.h"

#include <cmath>
#include <cstdint>

namespace twain {

TW_FIX32 DoubleToFix32(double value) {
  constexpr double kMin = -32768.0;
  constexpr double kMax = 32767.0 + 65535.0 / 65536.0;
  if (std::isnan(value)) value = 0.0;
  if (value < kMin) value = kMin;
  if (value > kMax) value = kMax;
  // floor(x + 0.5) rounds to nearest for negative values too: truncation would move
  // -1000.0 to -999.99998 (Frac 1 below the whole number).
  const int64_t scaled = static_cast<int64_t>(std::floor(value * 65536.0 + 0.5));
  const int32_t bits = static_cast<int32_t>(scaled);
  TW_FIX32 out;
  out.Whole = static_cast<TW_INT16>(bits >> 16);
  out.Frac = static_cast<TW_UINT16>(static_cast<uint32_t>(bits) & 0xFFFFu);
  return out;
}

double Fix32ToDouble(TW_FIX32 value) {
  return static_cast<double>(value.Whole) + static_cast<double>(value.Frac) / 65536.0;
}

}  // namespace twain
