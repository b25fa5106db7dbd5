#pragma once
// Levels filter 'LeVe': input black and white points with a gamma, then output black
// and white levels.
#include <cstdint>

#include "scanner/tanzelot/engine/filters/lut/lut_filter.h"

namespace tanzelot {

// Properties iMin int32 0, iMid double 0.0, iMax int32 0, oMin int32 0, oMax int32 0:
// a fresh filter refuses its values until they are set.
int32_t CreateLevelsFilter(LutFilter* filter);

// Apply function: 3 with the tables unchanged for image bits other than 8 and 24 or a
// value out of range (iMin 0..247, iMid 0.1..9.99, iMax 8..255, oMin 0..247, oMax
// 8..255, both ranges at least 8 wide); 2 for a null filter or set.
int32_t ApplyLevelsFilter(LutFilter* filter, LutSet* set);

struct LevelsValues {
  int32_t inMin;
  double gamma;
  int32_t inMax;
  int32_t outMin;
  int32_t outMax;
};

// The composed curve F of the filter; false for values it refuses.
bool BuildLevelsCurve(const LevelsValues& values, uint8_t* curve);

// The gamma mapped piecewise onto the control value of the power curve: continuous,
// 1 at gamma 1.0, about 1.88 at 9.99; below 1 unchanged.
double MapLevelsGamma(double gamma);

}  // namespace tanzelot
