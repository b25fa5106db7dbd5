#include "scanner/tanzelot/ui/slider/triangle_slider_model.h"

#include <gtest/gtest.h>

namespace tanzelot {
namespace {

using Slider = TriangleSliderModel;

TEST(TriangleSliderGamma, MapsPositionsAndGammasBothWays) {
  struct Case {
    int gamma, position;
  } set[] = {{999, 8998}, {1001, 8989}, {1000, 8990}, {9990, 0}, {100, 17980}};
  for (const Case& c : set) {
    SCOPED_TRACE(c.gamma);
    EXPECT_EQ(Slider::SetGamma(c.gamma), c.position);
  }
  struct Back {
    int position, gamma;
  } get[] = {{8998, 999}, {8990, 1000}, {0, 9990}, {17980, 100}, {17979, 100}, {8991, 999}};
  for (const Back& c : get) {
    SCOPED_TRACE(c.position);
    EXPECT_EQ(Slider::GetGamma(c.position), c.gamma);
  }
  for (int gamma = 100; gamma <= 9990; ++gamma) {
    const int position = Slider::SetGamma(gamma);
    ASSERT_GE(position, 0) << gamma;
    ASSERT_LE(position, 17980) << gamma;
    ASSERT_EQ(Slider::GetGamma(position), gamma);
  }
}

// Client 264 x 9: half 4, quarter 2, track 256 pixels, so level v sits at pixel 4 + v.
class SliderFixture : public testing::Test {
 protected:
  void SetUp() override {
    slider.SetClientSize(264, 9);
    slider.style = Slider::kThreeHandles;
  }
  void Drag(int from, int to) {
    ASSERT_TRUE(slider.Press(from));
    EXPECT_TRUE(slider.MoveTo(to));
    EXPECT_TRUE(slider.EndDrag());
  }
  Slider slider;
};

TEST_F(SliderFixture, LevelsKeepEightApartAndReachTheEnds) {
  slider.white = 100;
  Drag(4, 4 + 200);
  EXPECT_EQ(slider.black, 92);
  Drag(4 + 92, -50);
  EXPECT_EQ(slider.black, 0);
  slider.black = 50;
  Drag(4 + 100, 4 + 20);
  EXPECT_EQ(slider.white, 58);
  Drag(4 + 58, 400);
  EXPECT_EQ(slider.white, 255);
}

TEST_F(SliderFixture, GammaHandleSnapsToTheMiddleAndFollowsTheTrack) {
  // Gamma track: from black + 2 to white - 2, G = 259 - 4 - 4 + 1 = 252; middle at 126.
  EXPECT_EQ(slider.GammaX(), 4 + 2 + 251 * 8990 / 17980);
  slider.gammaPosition = 0;
  Drag(slider.GammaX(), 4 + 2 + 126);
  EXPECT_EQ(slider.gammaPosition, 8990);
  Drag(slider.GammaX(), 4 + 2 + 251);
  EXPECT_EQ(slider.gammaPosition, 17980);
  EXPECT_EQ(Slider::GetGamma(slider.gammaPosition), 100);
  Drag(slider.GammaX(), 0);
  EXPECT_EQ(slider.gammaPosition, 0);
}

// Black and white so close that the gamma track is one pixel long: a drag there must not
// divide by G - 1 = 0; the position stays.
TEST(TriangleSlider, GammaDragOnAOnePixelTrackKeepsThePosition) {
  Slider slider;
  slider.SetClientSize(20, 9);  // span 11
  slider.style = Slider::kThreeHandles;
  slider.black = 0;
  slider.white = 93;  // xw - xb = 4 = 2q: G = 1
  slider.gammaPosition = 1234;
  ASSERT_EQ(slider.HitTestHandle(slider.GammaX()), Slider::kGamma);
  ASSERT_TRUE(slider.Press(slider.GammaX()));
  EXPECT_TRUE(slider.MoveTo(slider.GammaX() + 3));
  EXPECT_EQ(slider.gammaPosition, 1234);
}

// Levels written by the parent that leave no room: black must not go below 0 nor white
// above 255 (the settings would refuse them at the next start).
TEST_F(SliderFixture, CrossedLevelsKeepTheHandle) {
  slider.black = 3;
  slider.white = 5;
  ASSERT_TRUE(slider.Press(slider.BlackX() - 3));
  slider.MoveTo(4 + 100);
  slider.EndDrag();
  EXPECT_EQ(slider.black, 3);
  slider.black = 250;
  slider.white = 252;
  ASSERT_TRUE(slider.Press(slider.WhiteX() + 3));
  slider.MoveTo(0);
  slider.EndDrag();
  EXPECT_EQ(slider.white, 252);
}

TEST_F(SliderFixture, HitTestPicksTheNearestTipWhiteBeforeBlack) {
  struct Case {
    int style, black, white, x, expected;
  } cases[] = {
      {Slider::kThreeHandles, 0, 255, 4, Slider::kBlack},
      {Slider::kThreeHandles, 0, 255, 259, Slider::kWhite},
      {Slider::kThreeHandles, 0, 255, 131, Slider::kGamma},
      {36, 0, 255, 131, Slider::kNone},           // two handles: the middle grabs nothing
      {36, 100, 100, 104, Slider::kWhite},        // same spot: white wins
      {36, 0, 255, 4 + 5, Slider::kNone},         // beyond the tolerance of 4
      {36, 0, 255, 4 + 4, Slider::kBlack},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << c.style << " x " << c.x);
    slider.style = c.style;
    slider.black = c.black;
    slider.white = c.white;
    EXPECT_EQ(slider.HitTestHandle(c.x), c.expected);
  }
  EXPECT_FALSE(slider.MoveTo(10));  // not dragging
  EXPECT_FALSE(slider.EndDrag());
}

}  // namespace
}  // namespace tanzelot
