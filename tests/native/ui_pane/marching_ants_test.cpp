// Phase and pattern offsets of the crop frame's marching ants.
#include "scanner/tanzelot/ui/pane/marching_ants.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

#include "scanner/tanzelot/ui/pane/crop_geometry.h"

namespace tanzelot {
namespace {

constexpr PixelRect kFrame{120, 80, 220, 230};  // 100 x 150

struct AntCase {
  const char* name;
  int dragState;
  uint32_t tickMs;
  bool force;
  int32_t phaseBefore;
  PixelRect frame;
  bool drawn;
  int32_t phaseAfter;
  AntOffsets offsets;  // top, bottom, left, right
};

const AntCase kAntCases[] = {
    // idle: one step per 60 ms, drawn at a phase change only
    {"firstDraw", -1, 0, false, -1, kFrame, true, 0, {7, 5, 0, 4}},
    {"samePhaseNotDrawn", -1, 59, false, 0, kFrame, false, 0, {}},
    {"samePhaseForced", -1, 59, true, 0, kFrame, true, 0, {7, 5, 0, 4}},
    {"nextPhase", -1, 60, false, 0, kFrame, true, 1, {6, 6, 1, 3}},
    {"phaseWrapsAtEight", -1, 480, false, 7, kFrame, true, 0, {7, 5, 0, 4}},
    {"tickCountNearItsEnd", -1, 0xFFFFFFFFu, false, 0, kFrame, true, 4, {3, 1, 4, 0}},
    // a frame of no size: the pattern offsets wrap below zero
    {"zeroFrame", -1, 0, true, -1, {100, 50, 100, 50}, true, 0, {7, 7, 0, 0}},
    {"frameLeftOfTheOrigin", -1, 0, true, -1, {-10, -20, -3, -5}, true, 0, {7, 6, 0, 1}},
    // moving the frame: the stored phase, unchanged
    {"movingKeepsPhase", kHandleFrame, 1000, true, 3, kFrame, true, 3, {4, 3, 3, 4}},
    {"movingBeforeAnyPhase", kHandleFrame, 1000, true, -1, kFrame, true, -1, {0, 7, 7, 0}},
    {"movingNotForcedAtPhaseZero", kHandleFrame, 1000, false, 0, kFrame, false, 0, {}},
    // resizing: fixed to the pixel grid, also left of and above the origin
    {"resizeOnGrid", kHandleBottomLeft, 1000, true, 5, kFrame, true, 5, {7, 0, 0, 7}},
    {"resizeOffGrid", kHandleBottomLeft, 1000, true, 5, {121, 83, 200, 200}, true, 5, {0, 1, 3, 2}},
    {"resizeNegativeOrigin", kHandleTopEdge, 1000, true, 5, {-3, 5, 50, 50}, true, 5, {4, 5, 5, 4}},
};

void PrintTo(const AntCase& c, std::ostream* os) { *os << c.name; }

class MarchingAnts : public testing::TestWithParam<AntCase> {};

TEST_P(MarchingAnts, PhaseAndOffsets) {
  const AntCase& c = GetParam();
  int32_t phase = c.phaseBefore;
  AntOffsets offsets{-1, -1, -1, -1};
  ASSERT_EQ(ComputeMarchingAnts(c.dragState, c.tickMs, c.force, &phase, c.frame, &offsets), c.drawn);
  EXPECT_EQ(phase, c.phaseAfter);
  if (!c.drawn) return;
  EXPECT_EQ(offsets.top, c.offsets.top);
  EXPECT_EQ(offsets.bottom, c.offsets.bottom);
  EXPECT_EQ(offsets.left, c.offsets.left);
  EXPECT_EQ(offsets.right, c.offsets.right);
}

INSTANTIATE_TEST_SUITE_P(Cases, MarchingAnts, testing::ValuesIn(kAntCases),
                         [](const testing::TestParamInfo<AntCase>& param) { return std::string(param.param.name); });

TEST(AntPattern, FourBlackFourWhiteAlsoBelowZero) {
  const int32_t pixels[] = {0, 3, 4, 7, 8, 11, 12, -1, -4, -5, -8};
  const bool black[] = {true, true, false, false, true, true, false, false, false, true, true};
  for (size_t i = 0; i < std::size(pixels); ++i) {
    SCOPED_TRACE(pixels[i]);
    EXPECT_EQ(AntPatternBlack(pixels[i]), black[i]);
  }
}

}  // namespace
}  // namespace tanzelot
