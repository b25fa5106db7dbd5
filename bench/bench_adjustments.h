#pragma once
// The adjustments every benchmark applies, so all of them do comparable work: a tone
// curve, brightness and contrast (one table per channel) and the medium sharpness.
#include "scanner/tanzelot/engine/params/scan_parameters.h"

namespace tanzelot::bench {

constexpr int32_t kSharpnessLevel = 2;  // 3x3 cross kernel, divisor 4

inline ScanParameters BenchAdjustments() {
  ScanParameters params;
  SetDefaultScanParameters(&params);
  params.scanFormat = format::kColour;
  params.outBits = 24;
  params.brightness[0] = 10;
  params.contrast[0] = 15;
  params.toneCurveMode = 2;
  params.toneCurveValue[0] = 40;
  params.sharpness = kSharpnessLevel;
  params.descreen = 0;
  params.lowDensity = 0;
  return params;
}

// The full chain's adjustments: the above plus whitening and hue/saturation/lightness.
inline ScanParameters FullChainAdjustments() {
  ScanParameters params = BenchAdjustments();
  params.lowDensity = 30;
  params.hue = 20;
  params.saturation = 15;
  params.lightness = -10;
  return params;
}

}  // namespace tanzelot::bench
