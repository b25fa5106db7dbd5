/*
 * Turns a style, a strength value and five control points into a 256-entry byte curve and applies
 * it to the tables of a LutSet. ApplyCurveFilter reads the properties, has BuildToneCurve fill a
 * local curve and hands that to ComposeLutSet. BuildToneCurve makes its checks before the first
 * write, and the spline and polyline builders rely on them because they test nothing themselves. A
 * refused setting therefore leaves the tables as they were.
 */
#include "scanner/tanzelot/engine/filters/lut/tone_curve_filter.h"

#include <cmath>

#include "scanner/tanzelot/engine/filters/lut/natural_spline.h"

namespace tanzelot {

namespace {

// Serves both as the default points and as the curve for gamma 0, so it must stay within kMinX and
// kMaxX.
constexpr FilterPoint kDiagonal[kCurvePointCount] = {
    {0.0f, 0.0f}, {64.0f, 64.0f}, {128.0f, 128.0f}, {192.0f, 192.0f}, {255.0f, 255.0f}};

// Each point keeps at least four steps from the ends for its neighbours.
constexpr float kMinX[kCurvePointCount] = {0.0f, 4.0f, 8.0f, 12.0f, 16.0f};
constexpr float kMaxX[kCurvePointCount] = {239.0f, 243.0f, 247.0f, 251.0f, 255.0f};

// The pi of the original curves, not a better one: the tables must not move.
constexpr double kPi = 3.141592;

uint8_t ClampToByte(double value) {
  // The negated test also sends NaN to 0; converting NaN or a value beyond the byte range to
  // uint8_t would be undefined.
  if (!(value > 0.0)) return 0;
  if (value > 255.0) return 255;
  return static_cast<uint8_t>(value);
}

bool InRange(const FilterPoint* points) {
  for (int k = 0; k < kCurvePointCount; ++k) {
    // Written so that a NaN fails.
    if (!(points[k].x >= kMinX[k] && points[k].x <= kMaxX[k])) return false;
    if (!(points[k].y >= 0.0f && points[k].y <= 255.0f)) return false;
  }
  return true;
}

// The x windows of neighbouring points overlap, so InRange alone gives no order: 200 for the first
// point and 100 for the second both pass it.
bool StrictlyIncreasing(const FilterPoint* points) {
  for (int k = 0; k + 1 < kCurvePointCount; ++k) {
    if (!(points[k + 1].x > points[k].x)) return false;
  }
  return true;
}

void BuildGammaCurve(int32_t value, uint8_t* curve) {
  // Single precision: 100 x 1.13f rounds to 113 (v = 240), where double gives 112.999...
  const float scaled = static_cast<float>(value) * 1.13f;
  const int32_t v = static_cast<int32_t>(scaled) + 127;
  // v runs from 14 to 240, which keeps the angle strictly between 0 and a right angle and g finite
  // and positive. Value 100 gives g of about 0.09, which brightens; value -100 gives about 11.6,
  // which darkens.
  const double g = 1.0 / std::tan(((v + 0.0) / 255.0) * kPi * 0.5);
  for (int i = 0; i < kLutEntries; ++i) {
    const double t = std::trunc(255.0 * std::pow((i + 0.0) / 255.0, g));
    curve[i] = t > 255.0 ? 255 : static_cast<uint8_t>(t);
  }
}

void BuildSplineCurve(const FilterPoint* points, uint8_t* curve) {
  double x[kCurvePointCount];
  double y[kCurvePointCount];
  for (int k = 0; k < kCurvePointCount; ++k) {
    x[k] = points[k].x;
    y[k] = points[k].y;
  }
  NaturalSpline spline;
  spline.Fit(x, y, kCurvePointCount);  // the caller has checked the order
  const double x1 = x[0];
  const double x5 = x[kCurvePointCount - 1];
  // With x limited to 0..255, this holds only when the points start at 0 and end at 255, and then
  // no flat ends are needed.
  const bool spansAll = x5 - x1 == 255.0;
  const uint8_t first = static_cast<uint8_t>(y[0]);
  const uint8_t last = static_cast<uint8_t>(y[kCurvePointCount - 1]);
  for (int i = 0; i < kLutEntries; ++i) {
    const uint8_t v = static_cast<uint8_t>(spline.EvalClamped(i));
    if (spansAll) {
      curve[i] = v;
    } else if (i <= x1) {
      curve[i] = first;
    } else if (i >= x5) {
      curve[i] = last;
    } else {
      curve[i] = v;
    }
  }
}

void BuildPolylineCurve(const FilterPoint* points, uint8_t* curve) {
  const double x1 = points[0].x;
  const double x5 = points[kCurvePointCount - 1].x;
  const bool spansAll = x5 - x1 == 255.0;
  if (!spansAll && x1 > 0.0) {
    const uint8_t first = static_cast<uint8_t>(points[0].y);
    for (int i = 0; i < x1 && i < kLutEntries; ++i) curve[i] = first;
  }
  // Fractional x can make two segments share an entry, and the later one wins: from x 10.2 to 20.9
  // a segment writes 10..20, and the next starts at 20 again.
  for (int k = 0; k + 1 < kCurvePointCount; ++k) {
    const double xk = points[k].x;
    const double xn = points[k + 1].x;
    // From (64, 64) to (128, 192) the slope is 2, so entry 70 becomes 64 + 6 x 2 = 76.
    const double slope = (static_cast<double>(points[k + 1].y) - points[k].y) / (xn - xk);
    const int32_t base = static_cast<int32_t>(xk);
    const int32_t start = static_cast<int32_t>(points[k].y);
    // The last segment also covers the point it ends on.
    const double span = (xn - xk) + (k + 2 == kCurvePointCount ? 1.0 : 0.0);
    // A steep fall can undershoot 0 on the extra entry of the last segment: clamp it
    // rather than let it wrap.
    for (int32_t c = 0; c < span && base + c < kLutEntries; ++c) {
      curve[base + c] = ClampToByte(std::trunc(start + c * slope));
    }
  }
  if (!spansAll && x5 < 255.0) {
    const uint8_t last = static_cast<uint8_t>(points[kCurvePointCount - 1].y);
    const int32_t from = static_cast<int32_t>(x5);
    for (int32_t i = from; i - from < 256.0 - x5 && i < kLutEntries; ++i) curve[i] = last;
  }
}

}  // namespace

int32_t CreateCurveFilter(LutFilter* filter) {
  const PropertyDefault defaults[] = {
      {lut_key::kCurV, PropertyType::kInt32, 0, 0.0, {}},
      {lut_key::kCurS, PropertyType::kInt32, curve_style::kSpline, 0.0, {}},
      {lut_key::kCuP1, PropertyType::kPoint, 0, 0.0, kDiagonal[0]},
      {lut_key::kCuP2, PropertyType::kPoint, 0, 0.0, kDiagonal[1]},
      {lut_key::kCuP3, PropertyType::kPoint, 0, 0.0, kDiagonal[2]},
      {lut_key::kCuP4, PropertyType::kPoint, 0, 0.0, kDiagonal[3]},
      {lut_key::kCuP5, PropertyType::kPoint, 0, 0.0, kDiagonal[4]},
  };
  return ConstructFilter(filter, lut_id::kCurve, ApplyCurveFilter, defaults,
                         static_cast<int>(sizeof defaults / sizeof defaults[0]));
}

bool BuildToneCurve(int32_t style, int32_t value, const FilterPoint* points, uint8_t* curve) {
  if (!points || !curve) return false;
  if (value < -100 || value > 100) return false;
  if (style < curve_style::kLegacySpline || style > curve_style::kSpline) return false;
  if (!InRange(points)) return false;
  if (style == curve_style::kGamma) {
    // For value 0 the formula would give v = 127 and an exponent slightly above 1, which is not
    // quite the identity.
    if (value != 0) {
      BuildGammaCurve(value, curve);
    } else {
      BuildSplineCurve(kDiagonal, curve);  // gamma 0 is the identity
    }
    return true;
  }
  // Equal or falling x would divide by a zero or negative width.
  if (!StrictlyIncreasing(points)) return false;
  if (style == curve_style::kPolyline) {
    for (int i = 0; i < kLutEntries; ++i) curve[i] = static_cast<uint8_t>(i);
    BuildPolylineCurve(points, curve);
  } else {
    BuildSplineCurve(points, curve);
  }
  return true;
}

int32_t ApplyCurveFilter(LutFilter* filter, LutSet* set) {
  if (!filter || !set || !set->r || !set->g || !set->b) return lut_status::kBadArgument;
  int32_t value = 0;
  int32_t style = 0;
  FilterPoint points[kCurvePointCount];
  if (GetIntProperty(filter, lut_key::kCurV, &value) != lut_status::kOk ||
      GetIntProperty(filter, lut_key::kCurS, &style) != lut_status::kOk) {
    return lut_status::kBadArgument;
  }
  for (int k = 0; k < kCurvePointCount; ++k) {
    if (GetPointProperty(filter, lut_key::kCurvePoints[k], &points[k]) != lut_status::kOk) {
      return lut_status::kBadArgument;
    }
  }
  // Placed after the property reads, so a filter lacking its properties is reported at any depth,
  // while out-of-range values go unnoticed at the depths skipped here.
  if (set->imageBits != 24 && set->imageBits != 8) return lut_status::kOk;

  uint8_t curve[kLutEntries];
  if (!BuildToneCurve(style, value, points, curve)) return lut_status::kOutOfRange;
  // Only a successful build gets here, so a refused filter keeps style 0. Both styles build the
  // same spline, so the rewrite does not alter the curve.
  if (style == curve_style::kLegacySpline) {
    SetIntProperty(filter, lut_key::kCurS, curve_style::kSpline);
  }
  if (set->exportFlag == 1 && set->exportTable) {
    for (int j = 0; j < kLutEntries; ++j) set->exportTable[j] = curve[j];
  }
  ComposeLutSet(set, curve);
  return lut_status::kOk;
}

}  // namespace tanzelot
