#pragma once
// Colour balance filter 'CoBa': shifts the shadows, midtones and highlights of each
// channel by bending that channel's table through a three-point spline.
#include <cstdint>

#include "scanner/tanzelot/engine/filters/lut/lut_filter.h"

namespace tanzelot {

// Properties cbsR, cbsG, cbsB, cbmR, cbmG, cbmB, cbhR, cbhG, cbhB, cbsT, all int32 0.
int32_t CreateColorBalanceFilter(LutFilter* filter);

// Apply function: 0 with the tables unchanged for image bits other than 24; 3 with
// the tables unchanged for a value outside -100..100; 2 for a null filter or set.
int32_t ApplyColorBalanceFilter(LutFilter* filter, LutSet* set);

// The middle control value of the spline for one channel of one pass; value is taken
// within -100..100.
enum class BalanceRange { kShadows, kMidtones, kHighlights };
double ColorBalanceMiddle(BalanceRange range, int32_t value);

}  // namespace tanzelot
