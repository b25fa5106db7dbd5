/*
 * Reads two integer properties and turns them into changes to the three colour tables. Creation
 * registers both properties and the apply function, which reads them back on each run. Brightness
 * adds a saturating shift to the entries first; contrast then looks the shifted entries up in a
 * curve, so swapping the steps would give other tables.
 */
#include "scanner/tanzelot/engine/filters/lut/brightness_contrast_filter.h"

namespace tanzelot {

namespace {

// -100..100 onto 0..127; values beyond are taken as the nearest end.
int32_t ScaledMagnitude(int32_t value) {
  if (value < -100) value = -100;
  if (value > 100) value = 100;
  // The cast drops the fraction: 50 gives 63.5 and so 63.
  return static_cast<int32_t>((value < 0 ? -value : value) * 1.27);
}

void ShiftTable(uint8_t* table, int32_t shift) {
  for (int j = 0; j < kLutEntries; ++j) {
    int32_t v = table[j] + shift;
    if (v > 255) v = 255;
    if (v < 0) v = 0;
    table[j] = static_cast<uint8_t>(v);
  }
}

}  // namespace

int32_t CreateBrightnessContrastFilter(LutFilter* filter) {
  const PropertyDefault defaults[] = {
      {lut_key::kBriT, PropertyType::kInt32, 0, 0.0, {}},
      {lut_key::kConT, PropertyType::kInt32, 0, 0.0, {}},
  };
  return ConstructFilter(filter, lut_id::kBrightnessContrast, ApplyBrightnessContrastFilter,
                         defaults, static_cast<int>(sizeof defaults / sizeof defaults[0]));
}

// Contrast 50 gives k 63 and width 129: entries to 63 become 0, 128 becomes 65 * 255 / 129 = 128,
// and from 192 on 255. Contrast -50 squeezes 0..255 into 63..192 instead.
void BuildContrastCurve(int32_t contrast, uint8_t* curve) {
  const int32_t k = ScaledMagnitude(contrast);
  const int32_t width = 255 - 2 * k;  // at least 1
  for (int32_t i = 0; i < kLutEntries; ++i) {
    int32_t v = i;
    if (contrast > 0) {
      v = i <= k ? 0 : (i - k) * 255 / width;
    } else if (contrast < 0) {
      v = k + i * width / 255;
    }
    curve[i] = static_cast<uint8_t>(v > 255 ? 255 : v < 0 ? 0 : v);
  }
}

int32_t ApplyBrightnessContrastFilter(LutFilter* filter, LutSet* set) {
  if (!filter || !set || !set->r || !set->g || !set->b) return lut_status::kBadArgument;
  int32_t brightness = 0;
  int32_t contrast = 0;
  if (GetIntProperty(filter, lut_key::kBriT, &brightness) != lut_status::kOk ||
      GetIntProperty(filter, lut_key::kConT, &contrast) != lut_status::kOk) {
    return lut_status::kBadArgument;
  }
  // Both values are checked before the first table write, so a bad contrast cannot leave a
  // brightness shift behind.
  if (brightness < -100 || brightness > 100 || contrast < -100 || contrast > 100) {
    return lut_status::kOutOfRange;
  }
  if (brightness != 0) {
    const int32_t b = ScaledMagnitude(brightness);
    const int32_t shift = brightness > 0 ? b : -b;
    ShiftTable(set->r, shift);
    ShiftTable(set->g, shift);
    ShiftTable(set->b, shift);
  }
  if (set->imageBits != 24 && set->imageBits != 8) return lut_status::kOk;
  if (contrast != 0) {
    uint8_t curve[kLutEntries];
    BuildContrastCurve(contrast, curve);
    ComposeLutSet(set, curve);
  }
  return lut_status::kOk;
}

}  // namespace tanzelot
