// How long each side of the line hand-over spins before it sleeps: the waits of a page
// played through the rule, counting the waits that end in a sleep (each costs a wake-up
// between the two threads).
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "scanner/tanzelot/engine/session/hand_over_spin.h"

namespace {

using std::chrono::microseconds;
using tanzelot::HandOverSpin;

struct Case {
  const char* name;
  std::vector<int> comesAfterUs;  // when each awaited step comes, from its wait's start
  int sleeps;
};

// A wait spins for Limit(); a step that comes later than that is slept for.
int SleepsOf(const std::vector<int>& comesAfterUs) {
  HandOverSpin spin;
  int sleeps = 0;
  for (int us : comesAfterUs) {
    if (microseconds(us) <= spin.Limit()) {
      spin.Seen();
      continue;
    }
    spin.Missed();
    ++sleeps;
    spin.CameAfter(microseconds(us));
  }
  return sleeps;
}

// A slow step is slept for, and the wait after it spins only briefly (the other side
// may have become slow); from the first step that comes within a full spin on, the
// spins are full again.
TEST(HandOverSpin, SleepsOnlyWhileTheOtherSideIsSlowerThanAFullSpin) {
  const Case kCases[] = {
      {"quick lines", {50, 50, 50, 50}, 0},
      // The device takes milliseconds to start the page; its lines then come quickly.
      {"slow start, then quick lines", {5000, 50, 50, 50, 50, 50, 50, 50}, 2},
      {"one slow block among quick lines", {50, 50, 3000, 50, 50, 50}, 2},
      {"lines just inside a full spin", {5000, 150, 190, 150, 190}, 2},
      // A slow device: each wait outlasts a full spin, and spinning would only burn time.
      {"every line slower than a full spin", {5000, 400, 400, 400}, 4},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SleepsOf(c.comesAfterUs), c.sleeps);
  }
}

TEST(HandOverSpin, SpinsBrieflyWhileTheOtherSideIsSlow) {
  HandOverSpin spin;
  EXPECT_EQ(spin.Limit(), HandOverSpin::kFull);
  spin.Missed();
  spin.CameAfter(microseconds(400));
  EXPECT_EQ(spin.Limit(), HandOverSpin::kProbe);
  spin.Missed();
  spin.CameAfter(microseconds(120));
  EXPECT_EQ(spin.Limit(), HandOverSpin::kFull);
}

}  // namespace
