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

// S-shaped weight of the trailing partial source pixel covering r of its m units.
int32_t SmoothPartialWeight(int32_t r, int32_t m);

// Corner-aligned linear interpolation of n source pixels onto m >= n destination
// pixels; fills m entries. Requires 1 <= n <= m.
void BuildInterpolationTable(int32_t sourcePixels, int32_t destinationPixels, ZoomTableEntry* table);

// Area averaging of n source pixels into m < n destination pixels; fills m entries.
// Returns true when some weight sum reaches kNarrowWeightSumLimit.
bool BuildAreaTable(int32_t destinationPixels, int32_t sourcePixels, ZoomTableEntry* table);

}  // namespace tanzelot
