// The stored main window position: read locale-free, used only while reachable.
#include "scanner/tanzelot/ui/main/window_position.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>

namespace tanzelot {
namespace {

struct PlaceCase {
  const char* stored;
  int32_t width;
  bool used;
  int32_t x, y;
};

TEST(MainWindowPlacement, StoredPositionOnlyWhileReachable) {
  // a 1024 x 768 screen
  const PlaceCase kCases[] = {
      {"100,200", 600, true, 100, 200},
      {" 10 , 20 ", 600, true, 10, 20},
      {"-567,-9", 600, true, -567, -9},  // right edge at 33, top at -9: still reachable
      // off the screen: centred on the host's window
      {"5000,10", 600, false, 0, 0},
      {"991,735", 600, true, 991, 735},
      {"992,10", 600, false, 0, 0},  // x must be below 1024 - 32
      {"10,736", 600, false, 0, 0},  // y must be below 768 - 32
      {"-568,0", 600, false, 0, 0},  // right edge at 32
      {"0,-10", 600, false, 0, 0},
      // nothing usable stored
      {"", 600, false, 0, 0},
      {"100", 600, false, 0, 0},
      {"abc,def", 600, false, 0, 0},
      {",", 600, false, 0, 0},
      {"1.5,2", 600, false, 0, 0},
      {"1,2,3", 600, false, 0, 0},
      {"0x10,20", 600, false, 0, 0},
      // the ends of the int range: compared without overflow
      {"2147483647,0", 600, false, 0, 0},
      {"-2147483648,0", 2000, false, 0, 0},
      {"2147483648,0", 600, false, 0, 0},
      {"-2147483648,-2147483648", INT_MAX, false, 0, 0},
      {"900,0", INT_MAX, true, 900, 0},
  };
  for (const PlaceCase& c : kCases) {
    SCOPED_TRACE(c.stored);
    const std::optional<WindowPoint> point = PlaceMainWindow(c.stored, c.width, 1024, 768);
    ASSERT_EQ(point.has_value(), c.used);
    if (c.used) {
      EXPECT_EQ(point->x, c.x);
      EXPECT_EQ(point->y, c.y);
    }
  }
}

TEST(MainWindowPlacement, StoredTextReadsBackTheSamePoint) {
  const WindowPoint kPoints[] = {{0, 0}, {-9, 12}, {INT_MIN, INT_MAX}};
  for (const WindowPoint& p : kPoints) {
    SCOPED_TRACE(FormatWindowPos(p));
    const std::optional<WindowPoint> back = ParseWindowPos(FormatWindowPos(p));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->x, p.x);
    EXPECT_EQ(back->y, p.y);
  }
  EXPECT_EQ(FormatWindowPos({-5, 40}), "-5,40");
}

}  // namespace
}  // namespace tanzelot
