// The logo on the preview: the largest zoom that fits, its place and cut, and dragging.
#include <gtest/gtest.h>

#include "fax/coverprint/logo_preview.h"

namespace fax {
namespace {

LogoPreviewInput Input(CoverRect outline, int w, int h, int zoom, int x = 0, int y = 0) {
  return {outline, w, h, zoom, zoom, 0, x, y};
}

TEST(LogoPreview, TooLargeLogoDropsTheZoomEditToTheLargestFit) {
  // 2000 pixels at zoom 400 in a 100-pixel outline (96 inside): 55 fits, 56 gives 97.
  const LogoPreview p = PlaceLogoPreview(Input({0, 0, 100, 100}, 2000, 2000, 400));
  EXPECT_EQ(p.largestZoom, 55);
  ASSERT_TRUE(p.editZoom.has_value());
  EXPECT_EQ(*p.editZoom, 55);
  EXPECT_EQ(p.zoom, 55);
  EXPECT_EQ(p.drawnWidth, 95);
  EXPECT_EQ(p.drawnHeight, 95);
  EXPECT_EQ(p.logo, (CoverRect{0, 0, 95, 95}));
}

TEST(LogoPreview, LargestZoom) {
  struct Row {
    const char* name;
    int innerW, innerH, w, h, expected;
  } const rows[] = {
      {"square_limit", 96, 96, 2000, 2000, 55},
      {"one_more_still_fits", 96, 96, 1000, 1000, 111},  // 110 from the division, 111 gives 96
      {"wide_logo_width_limits", 96, 96, 2000, 100, 55},
      {"tall_logo_height_limits", 200, 96, 100, 2000, 55},
      // no room or no picture: nothing to divide by, no zoom
      {"inner_width_0", 0, 96, 2000, 2000, 0},
      {"inner_height_negative", 96, -4, 2000, 2000, 0},
      {"bitmap_width_0", 96, 96, 0, 2000, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(LargestFittingZoom(r.innerW, r.innerH, r.w, r.h), r.expected);
  }
}

TEST(LogoPreview, RemembersTheLargestZoomAndLeavesALowerEditAlone) {
  LogoPreviewInput in = Input({0, 0, 100, 100}, 2000, 2000, 400);
  in.largestZoom = 50;  // remembered from an earlier paint
  in.editZoom = 30;
  const LogoPreview p = PlaceLogoPreview(in);
  EXPECT_EQ(p.largestZoom, 50);
  EXPECT_FALSE(p.editZoom.has_value());
  EXPECT_EQ(p.zoom, 50);
}

TEST(LogoPreview, OutlineTooSmallForAnyZoomKeepsTheZoomAndCuts) {
  const LogoPreview p = PlaceLogoPreview(Input({10, 10, 14, 14}, 200, 200, 100));
  EXPECT_EQ(p.largestZoom, 0);
  EXPECT_EQ(p.zoom, 100);
  EXPECT_EQ(p.drawnWidth, 0);
  EXPECT_EQ(p.sourceWidth, 0);
}

TEST(LogoPreview, Position) {
  // 115 pixels at zoom 100 draw 10; the outline is 96 inside, so 86 are free.
  struct Row {
    const char* name;
    int x, y;
    int left, top;
  } const rows[] = {
      {"top_left", 0, 0, 10, 20},
      {"far_corner", 100, 100, 96, 106},
      {"middle", 50, 50, 53, 63},
      {"one_percent_moves_one_pixel", 1, 1, 11, 21},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const LogoPreview p = PlaceLogoPreview(Input({10, 20, 110, 120}, 115, 115, 100, r.x, r.y));
    EXPECT_EQ(p.logo, (CoverRect{r.left, r.top, r.left + 10, r.top + 10}));
    EXPECT_EQ(p.sourceWidth, 115);
    EXPECT_EQ(p.drawnWidth, 10);
  }
}

TEST(LogoPreview, LogoAsWideAsTheInsideIsCutWhenPushedOnePixel) {
  // 1104 pixels at zoom 100 draw exactly 96: X 50 gives offset 0, raised to 1, so the
  // picture would end 1 pixel past the inset and loses one drawn column.
  const LogoPreview p = PlaceLogoPreview(Input({0, 0, 100, 100}, 1104, 10, 100, 50, 0));
  EXPECT_EQ(p.logo.left, 1);
  EXPECT_EQ(p.drawnWidth, 95);
  EXPECT_EQ(p.sourceWidth, 1092);
  EXPECT_EQ(p.logo.left + 2 + p.drawnWidth, 100 - 2);
}

TEST(LogoDrag, PercentOfTheFreeLength) {
  struct Row {
    const char* name;
    int pointer, paperStart, paperLength, logoLength, grab;
    std::optional<int> expected;
  } const rows[] = {
      {"far_left_stops_at_0", 5, 0, 200, 50, 10, 0},
      {"far_right_gives_100", 195, 0, 200, 50, 10, 100},
      {"middle", 85, 0, 200, 50, 10, 50},
      {"paper_offset", 135, 50, 200, 50, 10, 50},
      {"logo_as_wide_as_paper_keeps_value", 100, 0, 200, 200, 10, std::nullopt},
      {"logo_wider_than_paper_gives_0", 100, 0, 200, 250, 10, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(DragPercent(r.pointer, r.paperStart, r.paperLength, r.logoLength, r.grab), r.expected);
  }
}

TEST(LogoDrag, StrictlyInside) {
  const CoverRect r{10, 10, 20, 20};
  EXPECT_TRUE(StrictlyInside(r, 11, 19));
  EXPECT_FALSE(StrictlyInside(r, 10, 15));
  EXPECT_FALSE(StrictlyInside(r, 15, 20));
}

}  // namespace
}  // namespace fax
