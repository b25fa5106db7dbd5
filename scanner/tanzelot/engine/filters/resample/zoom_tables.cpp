#include "scanner/tanzelot/engine/filters/resample/zoom_tables.h"

#include <algorithm>
#include <cstddef>

namespace tanzelot {

ZoomDivisor MakeZoomDivisor(uint32_t divisor) {
  // l = ceil(log2(divisor)); multiplier = floor(2^32 x (2^l - divisor) / divisor) + 1.
  uint32_t l = 0;
  while (l < 32 && (static_cast<uint64_t>(1) << l) < divisor) ++l;
  const uint64_t multiplier = (((static_cast<uint64_t>(1) << l) - divisor) << 32) / divisor + 1;
  return ZoomDivisor{static_cast<uint32_t>(multiplier), l == 0 ? 0u : 1u, l == 0 ? 0u : l - 1};
}

namespace {

// Source pixels an area entry reads: index .. lastFull, and lastFull + 1 when weighed.
int64_t AreaEntryReads(const ZoomTableEntry& e) {
  return static_cast<int64_t>(e.lastFull) - e.index + 1 + (e.lastWeight != 0 ? 1 : 0);
}

}  // namespace

int32_t AreaTapCount(const ZoomTableEntry* table, int32_t destinationPixels, int32_t sourcePixels) {
  int64_t widest = 0;
  for (int32_t k = 0; k < destinationPixels; ++k) widest = std::max(widest, AreaEntryReads(table[k]));
  int32_t taps = 2;
  while (taps < widest && taps <= kMaxAreaTaps) taps *= 2;
  if (taps < widest || taps > kMaxAreaTaps || taps > sourcePixels) return 0;
  return taps;
}

uint32_t BuildAreaTaps(const ZoomTableEntry* table, int32_t destinationPixels, int32_t sourcePixels,
                   uint32_t fullWeight, int32_t taps, ZoomAreaSpan* spans, uint32_t* weights) {
  uint32_t largest = 0;
  for (int32_t k = 0; k < destinationPixels; ++k) {
    const ZoomTableEntry& e = table[k];
    // Entries near the end start earlier instead of reading past the line; the pixels
    // before their own first one get weight 0.
    const int32_t start = std::min(e.index, sourcePixels - taps);
    uint32_t* w = weights + static_cast<std::size_t>(k) * static_cast<std::size_t>(taps);
    std::fill_n(w, taps, 0u);
    int32_t t = e.index - start;
    w[t++] = static_cast<uint32_t>(e.weight);
    for (int32_t j = e.index + 1; j <= e.lastFull; ++j) w[t++] = fullWeight;
    if (e.lastWeight != 0) w[t] = static_cast<uint32_t>(e.lastWeight);
    spans[k] = ZoomAreaSpan{start, MakeZoomDivisor(e.divisor)};
    largest = std::max(largest, *std::max_element(w, w + taps));
  }
  return largest;
}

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
