/*
 * Fits a smooth curve through a few points and samples it into byte tables. Fit must succeed
 * before EvalClamped gives anything but 0, because it stores the widths, slopes and curvature
 * terms that evaluation reads.
 */
#include "scanner/tanzelot/engine/filters/lut/natural_spline.h"

namespace tanzelot {

bool NaturalSpline::Fit(const double* x, const double* y, int count) {
  // Cleared first, so a refused fit also drops the curve of an earlier one.
  count_ = 0;
  if (!x || !y || count < 2 || count > kMaxPoints) return false;
  for (int k = 0; k + 1 < count; ++k) {
    // The negated test refuses NaN as well as equal or falling positions.
    if (!(x[k + 1] > x[k])) return false;
  }
  for (int k = 0; k < count; ++k) {
    x_[k] = x[k];
    y_[k] = y[k];
    c_[k] = 0.0;
  }
  for (int k = 0; k + 1 < count; ++k) {
    h_[k] = x_[k + 1] - x_[k];
    s_[k] = (y_[k + 1] - y_[k]) / h_[k];
  }
  // Tridiagonal system for the inner points, eliminated forward and solved backward
  // in exactly this order (the tables depend on the rounding).
  double e[kMaxPoints] = {};
  double r[kMaxPoints] = {};
  const int last = count - 1;
  // Two points have no inner one: the curvature terms stay 0 and the curve is a straight line.
  if (last >= 2) {
    e[1] = 2.0 * (x_[2] - x_[0]);
    r[1] = s_[1] - s_[0];
    for (int k = 2; k < last; ++k) {
      const double l = h_[k - 1] / e[k - 1];
      r[k] = (s_[k] - s_[k - 1]) - l * r[k - 1];
      e[k] = 2.0 * (x_[k + 1] - x_[k - 1]) - l * h_[k - 1];
    }
    c_[last - 1] = r[last - 1] / e[last - 1];
    for (int k = last - 2; k >= 1; --k) c_[k] = (r[k] - h_[k] * c_[k + 1]) / e[k];
  }
  count_ = count;
  return true;
}

int32_t NaturalSpline::EvalClamped(double t) const {
  if (count_ < 2) return 0;
  int lo = 0;
  int hi = count_ - 1;
  // Finds the first point not left of t, or the last point if there is none. With points 0, 127
  // and 255, t = 127 uses segment 0 and t = 128 segment 1.
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (t > x_[mid]) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  const int k = lo > 0 ? lo - 1 : 0;
  const double d = t - x_[k];
  const double value =
      y_[k] + d * (s_[k] - h_[k] * (2.0 * c_[k] + c_[k + 1]) +
                   d * (3.0 * c_[k] + d * (c_[k + 1] - c_[k]) / h_[k]));
  // Compared before converting: a steep fit may overshoot far beyond int range.
  if (!(value > 0.0)) return 0;
  if (value >= 255.0) return 255;
  return static_cast<int32_t>(value);
}

void BuildSpline3Table(double middle, uint8_t* table) {
  const double x[3] = {0.0, 127.0, 255.0};
  const double y[3] = {0.0, middle, 255.0};
  NaturalSpline spline;
  // The fixed positions are strictly increasing, so this fit cannot be refused.
  spline.Fit(x, y, 3);
  for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(spline.EvalClamped(i));
}

}  // namespace tanzelot
