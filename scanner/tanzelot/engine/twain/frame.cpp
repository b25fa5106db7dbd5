/*
 * Converts scan frames between the inches kept inside and the host's FIX32 values, and guards what
 * may become the current frame. A host frame is first turned into inches edge by edge, and the
 * setter then checks and clips those inches against the glass. The functions keep no state, so the
 * caller supplies the unit and resolution each time.
 */
#include "scanner/tanzelot/engine/twain/frame.h"

#include <cmath>
#include <initializer_list>

#include "common/twain/fix32.h"

namespace tanzelot {

double InchesToUnits(double inches, int unit, double xResolution) {
  switch (unit) {
    case units::kInches: return inches;
    case units::kCentimetres: return inches * 2.54;
    case units::kPixels: return inches * xResolution;
    default: return 0.0;
  }
}

bool UnitsToInches(double value, int unit, double xResolution, double* inches) {
  switch (unit) {
    case units::kInches: *inches = value; return true;
    case units::kCentimetres: *inches = value / 2.54; return true;
    case units::kPixels:
      // Written as a negation so that a NaN resolution is refused along with zero and negative
      // ones.
      if (!(xResolution > 0)) return false;
      *inches = value / xResolution;
      return true;
    default: return false;
  }
}

twain::TW_FRAME FrameToHostUnits(const TwainFrame& in, int unit, double xResolution) {
  return {twain::DoubleToFix32(InchesToUnits(in.left, unit, xResolution)),
          twain::DoubleToFix32(InchesToUnits(in.top, unit, xResolution)),
          twain::DoubleToFix32(InchesToUnits(in.right, unit, xResolution)),
          twain::DoubleToFix32(InchesToUnits(in.bottom, unit, xResolution))};
}

bool FrameFromHostUnits(const twain::TW_FRAME& f, int unit, double xResolution, TwainFrame* out) {
  // The unit and resolution are the same for all four edges, so a refusal already comes at the
  // left one and leaves *out untouched.
  return UnitsToInches(twain::Fix32ToDouble(f.Left), unit, xResolution, &out->left) &&
         UnitsToInches(twain::Fix32ToDouble(f.Top), unit, xResolution, &out->top) &&
         UnitsToInches(twain::Fix32ToDouble(f.Right), unit, xResolution, &out->right) &&
         UnitsToInches(twain::Fix32ToDouble(f.Bottom), unit, xResolution, &out->bottom);
}

FrameSetResult SetCurrentFrame(TwainFrame* current, const TwainFrame& in) {
  for (double v : {in.left, in.top, in.right, in.bottom}) {
    if (!std::isfinite(v) || v < 0) return FrameSetResult::kRefused;
  }
  if (in.left >= in.right || in.top >= in.bottom) return FrameSetResult::kRefused;
  TwainFrame clipped = in;
  if (clipped.right > kDeviceWidthInches) clipped.right = kDeviceWidthInches;
  if (clipped.bottom > kDeviceHeightInches) clipped.bottom = kDeviceHeightInches;
  // A frame wholly beyond the glass ends here: left 9 and right 10 become 9 and 8.5, which is
  // refused, and *current keeps its old value.
  if (clipped.left >= clipped.right || clipped.top >= clipped.bottom) return FrameSetResult::kRefused;
  const bool changed = clipped.right != in.right || clipped.bottom != in.bottom;
  *current = clipped;
  return changed ? FrameSetResult::kClipped : FrameSetResult::kStored;
}

}  // namespace tanzelot
