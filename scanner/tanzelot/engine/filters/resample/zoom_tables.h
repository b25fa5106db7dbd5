#pragma once
// Per-page weight tables of the resampler: one entry per destination pixel (or line),
// built once at set-up so that the per-line work is integer arithmetic only.
#include <cstdint>

namespace tanzelot {

// One destination pixel. Two kinds share the layout:
// - area entry (destination smaller than source): the source pixels index ..
//   lastFull with weight at index, the full weight after it, and lastWeight on
//   lastFull + 1 when lastWeight is not 0; divided by divisor (the weight sum);
// - interpolation entry (destination not smaller): rightWeight x s[index + 1] +
//   weight x s[index], divided by divisor; groupCount is the length of the run of
//   entries with the same left index, in the first entry of the run only.
struct ZoomTableEntry {
  int32_t index;       // area: first index; interpolation: left index
  int32_t weight;      // area: first weight; interpolation: left weight
  int32_t lastFull;    // area: last source pixel of full weight; interpolation: 0
  int32_t lastWeight;  // area: weight of lastFull + 1; interpolation: right weight
  int32_t remainder;   // area: raw remainder of the trailing partial pixel; else 0
  uint32_t divisor;    // area: weight sum (may exceed the source count slightly)
  int32_t endOrGroup;  // area: end index; interpolation: group count
};
static_assert(sizeof(ZoomTableEntry) == 28, "seven 32-bit fields");

// Trailing weights of an area entry below this sum keep 32-bit sums exact for 16-bit
// samples; at or above it the pass switches to floating point.
constexpr uint32_t kNarrowWeightSumLimit = 65536;

// Unsigned 32-bit division by a divisor fixed for a page or a line, as a multiply-high,
// a subtraction, an addition and two shifts: the round-down method with a 33-bit
// multiplier, exact for every 32-bit numerator. The per-pixel loops use it because a
// hardware division costs several times as much and cannot be vectorised.
struct ZoomDivisor {
  uint32_t multiplier;
  uint32_t shift1;  // 0 for a divisor of 1, else 1
  uint32_t shift2;
};

// Requires divisor >= 1.
ZoomDivisor MakeZoomDivisor(uint32_t divisor);

inline uint32_t ZoomDivide(uint32_t numerator, ZoomDivisor d) {
  const uint32_t t = static_cast<uint32_t>((static_cast<uint64_t>(numerator) * d.multiplier) >> 32);
  return (t + ((numerator - t) >> d.shift1)) >> d.shift2;
}

// The narrow horizontal area pass in fixed-width form: every destination pixel reads
// the same number of source pixels (taps) from its own start, with zero weights where
// the area entry has none, so the inner loop has a constant trip count and no branch.
// The sums are the entry's sums plus zero terms, so the quotients are the same.
struct ZoomAreaSpan {
  int32_t start;        // first source pixel read; start + taps <= source pixels
  ZoomDivisor divisor;  // the entry's divisor
};

// Largest span the fixed-width pass serves; wider spans (reductions past about 1/6)
// keep the entry-by-entry loop.
constexpr int32_t kMaxAreaTaps = 8;

// Taps for the fixed-width form of an area table: 2, 4 or 8, rounded up from the
// widest entry, or 0 when some entry needs more than kMaxAreaTaps or the source line
// is shorter than the taps.
int32_t AreaTapCount(const ZoomTableEntry* table, int32_t destinationPixels, int32_t sourcePixels);

// Fills spans[destinationPixels] and weights[destinationPixels x taps] for taps from
// AreaTapCount (not 0). fullWeight is what the pass weighs whole source pixels with.
// Returns the largest weight.
uint32_t BuildAreaTaps(const ZoomTableEntry* table, int32_t destinationPixels, int32_t sourcePixels,
                   uint32_t fullWeight, int32_t taps, ZoomAreaSpan* spans, uint32_t* weights);

// S-shaped weight of the trailing partial source pixel covering r of its m units.
int32_t SmoothPartialWeight(int32_t r, int32_t m);

// Corner-aligned linear interpolation of n source pixels onto m >= n destination
// pixels; fills m entries. Requires 1 <= n <= m.
void BuildInterpolationTable(int32_t sourcePixels, int32_t destinationPixels, ZoomTableEntry* table);

// Area averaging of n source pixels into m < n destination pixels; fills m entries.
// Returns true when some weight sum reaches kNarrowWeightSumLimit.
bool BuildAreaTable(int32_t destinationPixels, int32_t sourcePixels, ZoomTableEntry* table);

}  // namespace tanzelot
