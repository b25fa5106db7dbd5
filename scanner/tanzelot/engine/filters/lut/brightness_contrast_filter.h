#pragma once
// Brightness and contrast filter 'BrCn'.
#include <cstdint>

#include "scanner/tanzelot/engine/filters/lut/lut_filter.h"

namespace tanzelot {

// Properties briT int32 0, conT int32 0.
int32_t CreateBrightnessContrastFilter(LutFilter* filter);

// Apply function: 3 with the tables unchanged when briT or conT is outside -100..100;
// brightness applies to any image bits, contrast only to 8 and 24; 2 for a null
// filter or set.
int32_t ApplyBrightnessContrastFilter(LutFilter* filter, LutSet* set);

// The contrast curve for conT (identity for 0; taken within -100..100).
void BuildContrastCurve(int32_t contrast, uint8_t* curve);

}  // namespace tanzelot
