#pragma once
// One control point of the tone curve, both coordinates 0..255.
// The most points a curve holds is the scan parameters' own limit (kMaxCurvePoints).
#include "scanner/tanzelot/engine/params/scan_parameters.h"

namespace tanzelot {

struct CurvePoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const CurvePoint& a, const CurvePoint& b) { return a.x == b.x && a.y == b.y; }
  friend bool operator!=(const CurvePoint& a, const CurvePoint& b) { return !(a == b); }
};

constexpr int kMinCurvePoints = 2;
// The settings hold five points; more are never read from them.
constexpr int kStoredCurvePoints = 5;

}  // namespace tanzelot
