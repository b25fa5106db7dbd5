#pragma once
// The size W x H (millimetres) of the area the preview shows, which every conversion
// between the crop rectangle and pixels divides by.
#include <cmath>

#include "scanner/tanzelot/engine/params/scan_parameters.h"

namespace tanzelot {

struct PaneArea {
  double width = 0.0;
  double height = 0.0;

  // An area of no size (or a damaged one) gives no crop frame, drag or ruler: every
  // conversion to pixels would divide by it.
  bool Usable() const { return std::isfinite(width) && std::isfinite(height) && width > 0.0 && height > 0.0; }
};

inline PaneArea PaneAreaOf(const ScanParameters& preview) {
  return PaneArea{preview.areaRight - preview.areaLeft, preview.areaBottom - preview.areaTop};
}

}  // namespace tanzelot
