/*
 * Runs MapFilterStatus over a table of filter results: 0 and 1 pass through, 2 and 3 change
 * places, and the other listed values, negative included, become 255.
 */
#include "scanner/tanzelot/engine/filters/pixel/filter_status.h"

#include <gtest/gtest.h>

namespace {

TEST(MapFilterStatus, SwapsTwoAndThreeAndFoldsTheRest) {
  struct Case {
    int filter;
    int expected;
  } const kCases[] = {
      {0, 0}, {1, 1}, {2, 3}, {3, 2},
      // anything a filter is not supposed to return
      {4, 255}, {7, 255}, {255, 255}, {-1, 255}, {0x1000, 255},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.filter);
    EXPECT_EQ(tanzelot::MapFilterStatus(c.filter), c.expected);
  }
}

}  // namespace
