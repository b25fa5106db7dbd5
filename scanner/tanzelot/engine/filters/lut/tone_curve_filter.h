#pragma once
// Tone curve filter 'CuRv': a gamma curve, a spline or a polyline through five points.
#include <cstdint>

#include "scanner/tanzelot/engine/filters/lut/lut_filter.h"

namespace tanzelot {

// Curve styles (curS).
namespace curve_style {
constexpr int32_t kLegacySpline = 0;  // rewritten to kSpline on first use
constexpr int32_t kPolyline = 1;
constexpr int32_t kGamma = 2;
constexpr int32_t kSpline = 3;
}  // namespace curve_style

constexpr int kCurvePointCount = 5;

// Properties and defaults: curV 0, curS 3, cuP1..cuP5 on the diagonal at 0, 64, 128,
// 192, 255, so a fresh filter leaves the tables unchanged.
int32_t CreateCurveFilter(LutFilter* filter);

// Apply function of 'CuRv'. 0 with the tables unchanged for image bits other than 8
// and 24; 3 with the tables unchanged for values out of range and for points whose x
// do not strictly increase (where the points are used); 2 for a null filter or set
// or a filter without its properties.
int32_t ApplyCurveFilter(LutFilter* filter, LutSet* set);

// The curve itself. Returns false and leaves curve alone for the values the filter
// refuses: curV outside -100..100, curS outside 0..3, a point outside its range, or
// (spline and polyline) x that do not strictly increase.
bool BuildToneCurve(int32_t style, int32_t value, const FilterPoint* points, uint8_t* curve);

}  // namespace tanzelot
