// The orientation picture per rotation and feeder mode, and the tool bar state.
#include <gtest/gtest.h>

#include "scanner/tanzelot/ui/main/orientation_picture.h"
#include "scanner/tanzelot/ui/main/toolbar_state.h"
#include "tests/native/settings/memory_settings.h"

namespace tanzelot {
namespace {

// Checks two lookups that decide what the dialog shows: the picture for a rotation, feeder mode
// and back side setting, and the state of the tool bar. The picture depends on its three arguments
// alone. The tool bar state is worked out from the stored settings together with the preview flag
// and zoom depth handed in by the caller.
TEST(OrientationPicture, PerRotationAndSides) {
  struct Case {
    // The back side flag counts just when feeder is 1: rotation 2 with feeder 0 and the flag set
    // still gives the one-sided picture 8021. The ids follow no common step, since the flag raises
    // the id for rotations 2 and 4 (8022 to 8023) but lowers it for 0 and 6 (8032 to 8031), so
    // adding the flag to a base id would pick wrong pictures.
    int32_t rotation, feeder, backRotated;
    int picture;
  } const kCases[] = {
      {0, 0, 0, 8030}, {0, 1, 0, 8032}, {0, 1, 1, 8031},
      {2, 0, 1, 8021}, {2, 1, 0, 8022}, {2, 1, 1, 8023},
      {4, 0, 0, 8024}, {4, 1, 0, 8025}, {4, 1, 1, 8026},
      {6, 0, 0, 8027}, {6, 1, 0, 8029}, {6, 1, 1, 8028},
      // no picture for a rotation the dialog does not offer
      {1, 0, 0, 0}, {90, 1, 1, 0}, {-2, 0, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.rotation << "/" << c.feeder << "/" << c.backRotated);
    EXPECT_EQ(OrientationPictureId(c.rotation, c.feeder, c.backRotated), c.picture);
  }
}

TEST(ToolbarStateRules, FromSettingsAndPreview) {
  struct Case {
    const char* name;
    int32_t feeder, adjustMode, paper, mirror, reverse;
    bool preview;
    int zoomDepth;
    ToolbarState expected;
  } const kCases[] = {
      {"NoPreview", 0, 0, 0, 0, 0, false, 0, {false, false, false, 6, false, false, false}},
      {"PreviewCustomSize", 1, 1, 0, 1, 1, true, 0, {true, true, true, 6, true, true, true}},
      {"Zoomed", 0, 0, 0, 0, 0, true, 1, {false, false, true, 7, false, false, true}},
      // the crop frame exists only for the custom paper size
      {"PreviewA4", 0, 0, 1, 0, 0, true, 1, {false, false, false, 6, false, false, true}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    MemorySettings store;
    store.WriteDword("ADF_Mode", c.feeder);
    store.WriteDword("AdjustMode", c.adjustMode);
    store.WriteDword("DocumentSize", c.paper);
    store.WriteDword("ImageMirror", c.mirror);
    store.WriteDword("AdjustColorReverse", c.reverse);
    // A depth of 1 changes the zoom image from 6 to 7 for the custom size, while the PreviewA4 row
    // has the same depth and keeps 6 with zoom disabled. Clearing needs a preview but no
    // particular paper size, so it stays enabled there.
    const ToolbarState s = ComputeToolbarState(store, c.preview, c.zoomDepth);
    EXPECT_EQ(s.rotateBackSideEnabled, c.expected.rotateBackSideEnabled);
    EXPECT_EQ(s.adjustPanelShown, c.expected.adjustPanelShown);
    EXPECT_EQ(s.zoomEnabled, c.expected.zoomEnabled);
    EXPECT_EQ(s.zoomImage, c.expected.zoomImage);
    EXPECT_EQ(s.mirrorChecked, c.expected.mirrorChecked);
    EXPECT_EQ(s.reverseChecked, c.expected.reverseChecked);
    EXPECT_EQ(s.clearEnabled, c.expected.clearEnabled);
  }
}

}  // namespace
}  // namespace tanzelot
