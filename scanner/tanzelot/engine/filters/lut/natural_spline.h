#pragma once
// Natural cubic spline through up to five points, in double precision, evaluated with
// the arithmetic the tone curve and the colour balance have always used, so that the
// tables stay the same to the last entry.
#include <cstdint>

namespace tanzelot {

class NaturalSpline {
 public:
  static constexpr int kMaxPoints = 5;

  // x must be strictly increasing; 2 to 5 points. Returns false (and keeps no curve)
  // otherwise, so that no slope is ever divided by a zero width.
  bool Fit(const double* x, const double* y, int count);

  // trunc(S(t)) for S(t) > 0, else 0; values above 255 give 255. Outside the points
  // the end segments are extended.
  int32_t EvalClamped(double t) const;

 private:
  int count_ = 0;
  double x_[kMaxPoints] = {};
  double y_[kMaxPoints] = {};
  double h_[kMaxPoints] = {};  // segment widths
  double s_[kMaxPoints] = {};  // segment slopes
  double c_[kMaxPoints] = {};  // one sixth of the second derivative at each point
};

// Colour balance curve: the spline through (0, 0), (127, middle), (255, 255), each
// entry clamped to 0..255.
void BuildSpline3Table(double middle, uint8_t* table);

}  // namespace tanzelot
