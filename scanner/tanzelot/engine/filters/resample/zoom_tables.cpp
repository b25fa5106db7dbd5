#include "scanner/tanzelot/engine/filters/resample/zoom_tables.h"

namespace tanzelot {

int32_t SmoothPartialWeight(int32_t r, int32_t m) {
  const double half = m * 0.5;
  const double rd = r;
  // Squares in double: r x r overflows 32 bits for wide images.
  if (rd < half) return static_cast<int32_t>(rd * rd / half);
  if (rd > half) {
    const double rest = static_cast<double>(m) - rd;
    return static_cast<int32_t>(static_cast<double>(m) - rest * rest / half);
  }
  return r;
}

void BuildInterpolationTable(int32_t sourcePixels, int32_t destinationPixels, ZoomTableEntry* table) {
  const int32_t n = sourcePixels;
  const int32_t m = destinationPixels;
  if (n == 1) {
    for (int32_t k = 0; k < m; ++k) table[k] = ZoomTableEntry{0, 1, 0, 0, 0, 1, 0};
    table[0].endOrGroup = m;
    return;
  }
  if (n == m) {
    for (int32_t k = 0; k < m; ++k) table[k] = ZoomTableEntry{k, 1, 0, 0, 0, 1, 1};
    return;
  }
  const int64_t d = static_cast<int64_t>(m) - 1;
  int32_t groupStart = 0;
  for (int32_t k = 0; k < m; ++k) {
    const int64_t p = static_cast<int64_t>(k) * (n - 1);
    int64_t left = p / d;
    int64_t right = p % d;
    // An exact hit after the first pixel is the right neighbour at full weight, so
    // the left index never passes n - 2 and s[left + 1] always exists.
    if (right == 0 && k > 0) {
      left -= 1;
      right = d;
    }
    ZoomTableEntry& e = table[k];
    e = ZoomTableEntry{static_cast<int32_t>(left), static_cast<int32_t>(d - right), 0,
                       static_cast<int32_t>(right), 0, static_cast<uint32_t>(d), 0};
    if (k > 0 && e.index != table[groupStart].index) groupStart = k;
    table[groupStart].endOrGroup += 1;
  }
}

bool BuildAreaTable(int32_t destinationPixels, int32_t sourcePixels, ZoomTableEntry* table) {
  const int64_t m = destinationPixels;
  const int64_t n = sourcePixels;
  bool wide = false;
  int64_t rem = 0;
  for (int64_t i = 0; i < m; ++i) {
    const int64_t first = i * n / m;
    const int64_t firstWeight = m - rem;
    const int64_t rest = n - m + rem;  // units left after the first pixel, >= 1
    const int64_t q = rest / m;
    const int64_t r = rest - q * m;
    const int64_t lastWeight = SmoothPartialWeight(static_cast<int32_t>(r), static_cast<int32_t>(m));
    const int64_t sum = firstWeight + q * m + lastWeight;
    if (sum >= kNarrowWeightSumLimit) wide = true;
    table[i] = ZoomTableEntry{static_cast<int32_t>(first),
                              static_cast<int32_t>(firstWeight),
                              static_cast<int32_t>(first + q),
                              static_cast<int32_t>(lastWeight),
                              static_cast<int32_t>(r),
                              static_cast<uint32_t>(sum),
                              static_cast<int32_t>(first + q + (r != 0 ? 1 : 0))};
    // The next destination pixel takes the rest of the shared source pixel.
    rem = r;
  }
  return wide;
}

}  // namespace tanzelot
