/*
 * Builds one 256-entry curve from five values and composes it into all three tables. The curve is
 * made of two stages: the input stage stretches the range between the black and white points and
 * bends it by gamma, and the output stage squeezes the result into the output levels. The range
 * check runs before either stage, because both rely on its limits for their divisions and casts.
 * Gamma passes through a piecewise linear mapping before it becomes the exponent of a power curve.
 */
#include "scanner/tanzelot/engine/filters/lut/levels_filter.h"

#include <cmath>

namespace tanzelot {

namespace {

constexpr double kPi = 3.141592;  // as the original curves have it

// The offset is the total rise of the bands before, which makes neighbours meet: 0.66 is 100 *
// 0.0044 + 100 * 0.0022.
struct GammaBand {
  double factor;
  double offset;
};

// From gamma a to a + 1 (a = 1..9) the mapped value rises by 100 x factor per unit;
// each band halves the slope of the one before.
constexpr GammaBand kGammaBands[] = {
    {0.0044, 0.0},        {0.0022, 0.44},          {0.0011, 0.66},
    {0.00055, 0.77},      {0.000275, 0.825},       {0.0001375, 0.8525},
    {0.00006875, 0.86625}, {0.000034375, 0.873125}, {0.000034375, 0.8765625},
};

bool ValuesInRange(const LevelsValues& v) {
  // The unsigned cast turns a negative value into a huge one, so a single comparison refuses both
  // ends.
  if (static_cast<uint32_t>(v.inMin) > 247u) return false;
  // Written as a negated test so that a NaN gamma is refused too.
  if (!(v.gamma >= 0.1 && v.gamma <= 9.99)) return false;
  if (v.inMax < 8 || v.inMax > 255) return false;
  if (static_cast<uint32_t>(v.outMin) > 247u) return false;
  if (v.outMax < 8 || v.outMax > 255) return false;
  if (v.inMax - v.inMin < 8) return false;
  if (v.outMax - v.outMin < 8) return false;
  return true;
}

void BuildInputCurve(const LevelsValues& v, uint8_t* curve) {
  const int32_t inRange = v.inMax - v.inMin;
  if (v.inMin == 0 && v.gamma == 1.0 && v.inMax == 255) {
    for (int i = 0; i < kLutEntries; ++i) curve[i] = static_cast<uint8_t>(i);
    return;
  }
  if (v.gamma == 1.0) {
    for (int i = 0; i < kLutEntries; ++i) {
      if (i < v.inMin) {
        curve[i] = 0;
      } else {
        // With points 50 and 200, entry 125 gives 75 * 255 / 150 = 127, and entries above 200 pass
        // 255 and are clamped.
        const int32_t mapped = (i - v.inMin) * 255 / inRange;
        curve[i] = static_cast<uint8_t>(mapped > 255 ? 255 : mapped);
      }
    }
    return;
  }
  const double base = MapLevelsGamma(v.gamma);
  // The base stays below 1.9, which keeps the angle under a right angle and the exponent positive.
  // The exponent falls as gamma rises, from about 12.8 at 0.1 to about 0.11 at 9.99, so a higher
  // gamma brightens.
  const double g = 1.0 / std::tan(((base * 127.0 + 0.0) * 0.00390625) * kPi * 0.5);
  uint8_t power[kLutEntries];
  for (int i = 0; i < kLutEntries; ++i) {
    const double p = std::trunc(255.0 * std::pow((i + 0.0) / inRange, g));
    // Past the white point the ratio exceeds 1 and the power can grow far beyond a byte, so the
    // limit is applied before the cast.
    power[i] = p > 255.0 ? 255 : static_cast<uint8_t>(p);
  }
  for (int i = 0; i < kLutEntries; ++i) curve[i] = i <= v.inMin ? 0 : power[i - v.inMin];
}

void BuildOutputCurve(const LevelsValues& v, uint8_t* curve) {
  if (v.outMin == 0 && v.outMax == 255) {
    for (int i = 0; i < kLutEntries; ++i) curve[i] = static_cast<uint8_t>(i);
    return;
  }
  const int32_t outRange = v.outMax - v.outMin;
  for (int i = 0; i < kLutEntries; ++i) {
    // Levels 20 and 220 send entry 128 to 20 + 100.39, cut to 120, and entry 255 to 220.
    const double o = v.outMin + static_cast<double>(i) * outRange / 255.0;
    curve[i] = o > 255.0 ? 255 : o < 0.0 ? 0 : static_cast<uint8_t>(o);
  }
}

}  // namespace

int32_t CreateLevelsFilter(LutFilter* filter) {
  const PropertyDefault defaults[] = {
      {lut_key::kIMin, PropertyType::kInt32, 0, 0.0, {}},
      {lut_key::kIMid, PropertyType::kDouble, 0, 0.0, {}},
      {lut_key::kIMax, PropertyType::kInt32, 0, 0.0, {}},
      {lut_key::kOMin, PropertyType::kInt32, 0, 0.0, {}},
      {lut_key::kOMax, PropertyType::kInt32, 0, 0.0, {}},
  };
  return ConstructFilter(filter, lut_id::kLevels, ApplyLevelsFilter, defaults,
                         static_cast<int>(sizeof defaults / sizeof defaults[0]));
}

// Gamma 2.5 falls in band 1 with a = 2: 1 + 0.5 * 100 * 0.0022 + 0.44 = 1.55.
double MapLevelsGamma(double gamma) {
  if (gamma < 1.0) return gamma;
  int band = static_cast<int>(gamma) - 1;  // 1 <= gamma < 2 is band 0
  if (band > 8) band = 8;                   // up to 9.99
  const double a = band + 1.0;
  return 1.0 + (gamma - a) * 100.0 * kGammaBands[band].factor + kGammaBands[band].offset;
}

bool BuildLevelsCurve(const LevelsValues& values, uint8_t* curve) {
  if (!curve || !ValuesInRange(values)) return false;
  uint8_t input[kLutEntries];
  uint8_t output[kLutEntries];
  BuildInputCurve(values, input);
  BuildOutputCurve(values, output);
  for (int i = 0; i < kLutEntries; ++i) curve[i] = output[input[i]];
  return true;
}

int32_t ApplyLevelsFilter(LutFilter* filter, LutSet* set) {
  if (!filter || !set || !set->r || !set->g || !set->b) return lut_status::kBadArgument;
  LevelsValues v{};
  if (GetIntProperty(filter, lut_key::kIMin, &v.inMin) != lut_status::kOk ||
      GetDoubleProperty(filter, lut_key::kIMid, &v.gamma) != lut_status::kOk ||
      GetIntProperty(filter, lut_key::kIMax, &v.inMax) != lut_status::kOk ||
      GetIntProperty(filter, lut_key::kOMin, &v.outMin) != lut_status::kOk ||
      GetIntProperty(filter, lut_key::kOMax, &v.outMax) != lut_status::kOk) {
    return lut_status::kBadArgument;
  }
  if (set->imageBits != 24 && set->imageBits != 8) return lut_status::kOutOfRange;
  if (!ValuesInRange(v)) return lut_status::kOutOfRange;
  if (v.inMin == 0 && v.gamma == 1.0 && v.inMax == 255 && v.outMin == 0 && v.outMax == 255) {
    return lut_status::kOk;
  }
  uint8_t curve[kLutEntries];
  // The result can be ignored: the same range check has already passed, so the curve is filled.
  BuildLevelsCurve(v, curve);
  ComposeLutSet(set, curve);
  return lut_status::kOk;
}

}  // namespace tanzelot
