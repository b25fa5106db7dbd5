#pragma once
// Conversions between doubles and the TWAIN fixed-point type.
#include "common/twain/twain_types.h"

namespace twain {

// Rounds to the nearest 1/65536; values outside the representable range are clamped
// and NaN gives 0.
TW_FIX32 DoubleToFix32(double value);

double Fix32ToDouble(TW_FIX32 value);

}  // namespace twain
