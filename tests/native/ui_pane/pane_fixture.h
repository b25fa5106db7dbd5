#pragma once
// A pane where one image pixel is one millimetre: a 200 x 300 mm area shown on the image
// rectangle (100, 50)-(300, 350), so expected values can be read off directly.
#include <gtest/gtest.h>

#include "scanner/tanzelot/ui/pane/crop_geometry.h"
#include "scanner/tanzelot/ui/pane/pixel_rect.h"

namespace tanzelot {

inline constexpr PaneArea kArea{200.0, 300.0};
inline constexpr PixelRect kImage{100, 50, 300, 350};

inline void ExpectCropNear(const CropRect& actual, const CropRect& expected, double tolerance = 1e-9) {
  EXPECT_NEAR(actual.left, expected.left, tolerance);
  EXPECT_NEAR(actual.top, expected.top, tolerance);
  EXPECT_NEAR(actual.right, expected.right, tolerance);
  EXPECT_NEAR(actual.bottom, expected.bottom, tolerance);
}

inline void ExpectRect(const PixelRect& actual, const PixelRect& expected) {
  EXPECT_EQ(actual.left, expected.left);
  EXPECT_EQ(actual.top, expected.top);
  EXPECT_EQ(actual.right, expected.right);
  EXPECT_EQ(actual.bottom, expected.bottom);
}

}  // namespace tanzelot
