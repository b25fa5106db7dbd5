/*
 * Checks where a window's top left corner goes when it is centred on an owner or on the screen. A
 * table pairs owner, window and screen sizes with the expected point, and one test runs every row
 * through CentredTopLeft.
 */
#include "common/geometry/centre_position.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>

namespace tanz {
namespace {

constexpr ScreenSize kScreen{1280, 1024};

struct Case {
  const char* what;
  // Left, top, right and bottom; nullopt stands for a window without an owner.
  std::optional<ScreenRect> owner;
  ScreenSize window;
  ScreenSize screen;
  ScreenPoint expected;
};

// The owner's centre is tried for each coordinate, and one that would put the window over a screen
// edge is replaced by the screen's centre, not moved to the edge. In "right edge beyond the
// screen" x would be 1100 + (200 - 300) / 2 = 1050, and 1050 + 300 passes 1280, so x is (1280 -
// 300) / 2 = 490; y stays at 100 + (200 - 100) / 2 = 150. Touching an edge still counts as inside.
const Case kCases[] = {
    // centred on the owner
    {"owner in the middle", ScreenRect{200, 100, 800, 500}, {200, 100}, kScreen, {400, 250}},
    {"window larger than its owner", ScreenRect{400, 300, 500, 400}, {300, 200}, kScreen,
     {300, 250}},
    {"odd difference truncates", ScreenRect{0, 0, 101, 51}, {0, 0}, kScreen, {50, 25}},
    {"exactly touching the left and top edges", ScreenRect{0, 0, 200, 100}, {200, 100}, kScreen,
     {0, 0}},
    {"exactly touching the right and bottom edges", ScreenRect{1080, 924, 1280, 1024}, {200, 100},
     kScreen, {1080, 924}},
    // one coordinate falls back to the screen centre, the other stays on the owner
    {"right edge beyond the screen", ScreenRect{1100, 100, 1300, 300}, {300, 100}, kScreen,
     {490, 150}},
    {"left edge off the screen", ScreenRect{-200, 100, 100, 300}, {400, 100}, kScreen, {440, 150}},
    {"top edge off the screen", ScreenRect{100, -300, 500, 100}, {200, 500}, kScreen, {200, 262}},
    {"bottom edge beyond the screen", ScreenRect{100, 900, 500, 1100}, {200, 300}, kScreen,
     {200, 362}},
    {"one pixel beyond the right edge", ScreenRect{1081, 0, 1281, 100}, {200, 100}, kScreen,
     {540, 0}},
    // both coordinates fall back
    {"owner off the bottom-right corner", ScreenRect{1200, 1000, 1600, 1400}, {300, 200}, kScreen,
     {490, 412}},
    {"owner on another monitor to the left", ScreenRect{-1280, 0, 0, 1024}, {200, 100}, kScreen,
     {540, 462}},
    // no owner: the screen
    {"no owner", std::nullopt, {200, 100}, kScreen, {540, 462}},
    {"no owner, window fills the screen", std::nullopt, {1280, 1024}, kScreen, {0, 0}},
    {"no owner, window larger than the screen", std::nullopt, {1300, 1100}, kScreen, {-10, -38}},
    {"window larger than the screen stays screen-centred", ScreenRect{0, 0, 1280, 1024},
     {1300, 1100}, kScreen, {-10, -38}},
    // rectangles far outside the coordinate range do not overflow
    {"owner at the far end of the range", ScreenRect{INT_MAX - 10, INT_MIN, INT_MAX, INT_MIN + 10},
     {200, 100}, kScreen, {540, 462}},
};

TEST(CentredTopLeft, CentresOnOwnerAndKeepsEachCoordinateOnScreen) {
  for (const Case& c : kCases) {
    // Names the row in a failure message; EXPECT lets the remaining rows run.
    SCOPED_TRACE(c.what);
    const ScreenPoint got = CentredTopLeft(c.owner, c.window, c.screen);
    EXPECT_EQ(got.x, c.expected.x);
    EXPECT_EQ(got.y, c.expected.y);
  }
}

}  // namespace
}  // namespace tanz
