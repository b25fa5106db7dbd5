/*
 * Bends each channel's table with up to three spline curves, one per tonal range. The apply
 * function reads nine integers, checks them, then walks the ranges in a fixed order. For each
 * channel it turns the value into the height of the spline's middle point, builds the curve and
 * composes it into the table. Each pass therefore works on the output of the one before.
 */
#include "scanner/tanzelot/engine/filters/lut/color_balance_filter.h"

#include "scanner/tanzelot/engine/filters/lut/natural_spline.h"

namespace tanzelot {

namespace {

constexpr int kChannels = 3;

struct Pass {
  BalanceRange range;
  int32_t keys[kChannels];  // red, green, blue
};

// The row index here is also the first index of values in the apply function, and the row order is
// the order in which the curves are composed.
constexpr Pass kPasses[] = {
    {BalanceRange::kShadows, {lut_key::kCbsR, lut_key::kCbsG, lut_key::kCbsB}},
    {BalanceRange::kMidtones, {lut_key::kCbmR, lut_key::kCbmG, lut_key::kCbmB}},
    {BalanceRange::kHighlights, {lut_key::kCbhR, lut_key::kCbhG, lut_key::kCbhB}},
};

}  // namespace

int32_t CreateColorBalanceFilter(LutFilter* filter) {
  const PropertyDefault defaults[] = {
      {lut_key::kCbsR, PropertyType::kInt32, 0, 0.0, {}},
      {lut_key::kCbsG, PropertyType::kInt32, 0, 0.0, {}},
      {lut_key::kCbsB, PropertyType::kInt32, 0, 0.0, {}},
      {lut_key::kCbmR, PropertyType::kInt32, 0, 0.0, {}},
      {lut_key::kCbmG, PropertyType::kInt32, 0, 0.0, {}},
      {lut_key::kCbmB, PropertyType::kInt32, 0, 0.0, {}},
      {lut_key::kCbhR, PropertyType::kInt32, 0, 0.0, {}},
      {lut_key::kCbhG, PropertyType::kInt32, 0, 0.0, {}},
      {lut_key::kCbhB, PropertyType::kInt32, 0, 0.0, {}},
      {lut_key::kCbsT, PropertyType::kInt32, 0, 0.0, {}},
  };
  return ConstructFilter(filter, lut_id::kColorBalance, ApplyColorBalanceFilter, defaults,
                         static_cast<int>(sizeof defaults / sizeof defaults[0]));
}

// Value 50 scales to 63, which gives 127 + 21 = 148 for shadows, 127 + 42 = 169 for midtones and
// 190 for highlights. Value -50 gives 64, 85 and 106: shadows move fully downwards, highlights
// fully upwards, and the other direction counts a third.
double ColorBalanceMiddle(BalanceRange range, int32_t value) {
  if (value < -100) value = -100;  // the filter never passes more; keeps the cast defined
  if (value > 100) value = 100;
  const float scaled = static_cast<float>(static_cast<int32_t>(value * 1.27));  // -127..127
  // The shift is single precision and so is the control value, as the tables have
  // always been built.
  float shift = 0.0f;
  switch (range) {
    case BalanceRange::kShadows:
      shift = scaled > 0.0f ? scaled / 3.0f : scaled;
      break;
    case BalanceRange::kMidtones:
      shift = 2.0f * (scaled / 3.0f);
      break;
    case BalanceRange::kHighlights:
      shift = scaled > 0.0f ? scaled : scaled / 3.0f;
      break;
  }
  return static_cast<float>(static_cast<double>(shift) + 127.0);
}

int32_t ApplyColorBalanceFilter(LutFilter* filter, LutSet* set) {
  if (!filter || !set || !set->r || !set->g || !set->b) return lut_status::kBadArgument;
  int32_t values[3][kChannels];
  for (int p = 0; p < 3; ++p) {
    for (int c = 0; c < kChannels; ++c) {
      if (GetIntProperty(filter, kPasses[p].keys[c], &values[p][c]) != lut_status::kOk) {
        return lut_status::kBadArgument;
      }
    }
  }
  // This comes before the range check, so an image of another depth gets kOk even with values out
  // of range.
  if (set->imageBits != 24) return lut_status::kOk;
  for (const auto& pass : values) {
    for (int32_t v : pass) {
      if (v < -100 || v > 100) return lut_status::kOutOfRange;
    }
  }
  uint8_t* tables[kChannels] = {set->r, set->g, set->b};
  for (int p = 0; p < 3; ++p) {
    // A zero channel beside a nonzero one still gets a curve, but its middle is 127, both slopes
    // are 1 and the table stays as it is.
    if (values[p][0] == 0 && values[p][1] == 0 && values[p][2] == 0) continue;
    for (int c = 0; c < kChannels; ++c) {
      uint8_t curve[kLutEntries];
      BuildSpline3Table(ColorBalanceMiddle(kPasses[p].range, values[p][c]), curve);
      ComposeLut(tables[c], curve);
    }
  }
  return lut_status::kOk;
}

}  // namespace tanzelot
