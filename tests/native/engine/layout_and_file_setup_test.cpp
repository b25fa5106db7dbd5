// The transfer group, the image layout and the file set-up triplets.
#include "scanner/tanzelot/engine/twain/control_handlers.h"
#include "tests/native/engine/capability_fixture.h"

namespace {

using namespace captest;

// Raw triplets go through Call straight to HandleTriplet, while the base fixture's Send sets
// capabilities. Both reach the same engine, so a unit set one way changes the frames read the
// other way.
class Layout : public CapabilityEngine {
 protected:
  uint16_t Call(uint32_t dg, uint16_t dat, uint16_t msg, void* data) {
    return engine.HandleTriplet(nullptr, dg, dat, msg, data);
  }
  // Filled with 0x5A rather than zeros, so a field the engine leaves unwritten can't pass for a
  // real 0 or 1.
  TW_IMAGELAYOUT Poisoned() {
    TW_IMAGELAYOUT layout;
    std::memset(&layout, 0x5A, sizeof(layout));
    return layout;
  }
  // A Fix32 counts in steps of 1/65536, so 8.5 and whole numbers convert without loss and can be
  // compared exactly.
  std::array<double, 4> Inches(const TW_IMAGELAYOUT& l) {
    return {Fix32ToDouble(l.Frame.Left), Fix32ToDouble(l.Frame.Top), Fix32ToDouble(l.Frame.Right),
            Fix32ToDouble(l.Frame.Bottom)};
  }
  // A failed ASSERT here only leaves this helper; the calling test still runs on.
  void SetUnits(double unit) {
    ASSERT_EQ(Send(0x0102, MSG_SET, TWON_ONEVALUE, OneValueBlock(TWTY_UINT16, unit)).rc, TWRC_SUCCESS);
  }
};

TEST_F(Layout, TransferGroupIsTheImageGroup) {
  TW_UINT32 group = 0xFFFFFFFF;
  ASSERT_EQ(Call(DG_CONTROL, DAT_XFERGROUP, MSG_GET, &group), TWRC_SUCCESS);
  EXPECT_EQ(group, DG_IMAGE);
}

TEST_F(Layout, FrameInTheHostsUnits) {
  TW_IMAGELAYOUT layout = Poisoned();
  ASSERT_EQ(Call(DG_IMAGE, DAT_IMAGELAYOUT, MSG_GET, &layout), TWRC_SUCCESS);
  EXPECT_EQ(Inches(layout), (std::array<double, 4>{0, 0, 8.5, 14}));
  const uint32_t numbers[] = {layout.DocumentNumber, layout.PageNumber, layout.FrameNumber};
  for (uint32_t n : numbers) EXPECT_EQ(n, 1u);

  SetUnits(1);  // centimetres
  TW_IMAGELAYOUT set = Poisoned();
  // In centimetres: 2.54 / 2.54 = 1, 12.7 / 2.54 = 5 and 17.78 / 2.54 = 7, hence the 1, 1, 5, 7
  // inches expected below.
  set.Frame = {DoubleToFix32(2.54), DoubleToFix32(2.54), DoubleToFix32(12.7), DoubleToFix32(17.78)};
  ASSERT_EQ(Call(DG_IMAGE, DAT_IMAGELAYOUT, MSG_SET, &set), TWRC_SUCCESS);
  const uint32_t setNumbers[] = {set.DocumentNumber, set.PageNumber, set.FrameNumber};
  for (uint32_t n : setNumbers) EXPECT_EQ(n, 1u);
  // Back to inches: the frame set in centimetres must keep its physical size and be converted on
  // reading.
  SetUnits(0);
  layout = Poisoned();
  ASSERT_EQ(Call(DG_IMAGE, DAT_IMAGELAYOUT, MSG_GET, &layout), TWRC_SUCCESS);
  const std::array<double, 4> expected{1, 1, 5, 7};
  // 2.54 has no exact Fix32 form, so the converted edges may be off by up to one step.
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(Inches(layout)[i], expected[i], 1.0 / 65536);

  // Asked while the 1, 1, 5, 7 frame is still current, so the default must come from somewhere
  // other than the current frame.
  layout = Poisoned();
  ASSERT_EQ(Call(DG_IMAGE, DAT_IMAGELAYOUT, MSG_GETDEFAULT, &layout), TWRC_SUCCESS);
  EXPECT_EQ(Inches(layout), (std::array<double, 4>{0, 0, 8.5, 14}));
  ASSERT_EQ(Call(DG_IMAGE, DAT_IMAGELAYOUT, MSG_RESET, nullptr), TWRC_SUCCESS);
  ASSERT_EQ(Call(DG_IMAGE, DAT_IMAGELAYOUT, MSG_GET, &layout), TWRC_SUCCESS);
  EXPECT_EQ(Inches(layout), (std::array<double, 4>{0, 0, 8.5, 14}));
}

TEST_F(Layout, SameSetterAsTheFrameCapability) {
  TW_IMAGELAYOUT bad = Poisoned();
  // Left 4 lies beyond right 2, so the frame has no width and is refused outright.
  bad.Frame = {DoubleToFix32(4), DoubleToFix32(1), DoubleToFix32(2), DoubleToFix32(3)};
  EXPECT_EQ(Call(DG_IMAGE, DAT_IMAGELAYOUT, MSG_SET, &bad), TWRC_FAILURE);
  EXPECT_EQ(engine.lastConditionCode, TWCC_BADVALUE);

  TW_IMAGELAYOUT large = Poisoned();
  // A well-formed frame that is too big is cut, not refused: right 10 becomes 8.5 and bottom 20
  // becomes 14, while left and top stay at 1.
  large.Frame = {DoubleToFix32(1), DoubleToFix32(1), DoubleToFix32(10), DoubleToFix32(20)};
  EXPECT_EQ(Call(DG_IMAGE, DAT_IMAGELAYOUT, MSG_SET, &large), TWRC_CHECKSTATUS);
  EXPECT_EQ(Inches(large), (std::array<double, 4>{1, 1, 8.5, 14}));  // the frame actually used
}

TEST(LayoutWithoutUnits, IsAFailureNotAPartialSuccess) {
  FakeHostMemory memory;
  // Built without the fixture, and no capabilities are added here, so the layout has no unit to be
  // given in.
  tanzelot::DeVuvez engine(nullptr);
  engine.hostMemory = &memory;
  TW_IMAGELAYOUT layout{};
  EXPECT_EQ(engine.HandleTriplet(nullptr, DG_IMAGE, DAT_IMAGELAYOUT, MSG_GET, &layout), TWRC_FAILURE);
  EXPECT_EQ(engine.lastConditionCode, TWCC_BADPROTOCOL);
}

TEST_F(Layout, FileSetupTakesOnlyBmpWithATerminatedName) {
  TW_SETUPFILEXFER setup;
  std::memset(&setup, 0x5A, sizeof(setup));
  ASSERT_EQ(Call(DG_CONTROL, DAT_SETUPFILEXFER, MSG_GETDEFAULT, &setup), TWRC_SUCCESS);
  EXPECT_EQ(setup.Format, 0);
  EXPECT_EQ(setup.FileName[0], '\0');

  TW_SETUPFILEXFER bmp{};
  std::strcpy(bmp.FileName, "C:\\scans\\page.bmp");
  bmp.Format = 2;
  ASSERT_EQ(Call(DG_CONTROL, DAT_SETUPFILEXFER, MSG_SET, &bmp), TWRC_SUCCESS);
  std::memset(&setup, 0x5A, sizeof(setup));
  ASSERT_EQ(Call(DG_CONTROL, DAT_SETUPFILEXFER, MSG_GET, &setup), TWRC_SUCCESS);
  EXPECT_STREQ(setup.FileName, "C:\\scans\\page.bmp");

  // The name stays valid, so only the format can cause the refusal.
  TW_SETUPFILEXFER tiff = bmp;
  tiff.Format = 0;
  EXPECT_EQ(Call(DG_CONTROL, DAT_SETUPFILEXFER, MSG_SET, &tiff), TWRC_FAILURE);
  EXPECT_EQ(engine.lastConditionCode, TWCC_BADVALUE);
  TW_SETUPFILEXFER unterminated = bmp;
  // Every byte is filled, leaving no terminator; the format is still the accepted one.
  std::memset(unterminated.FileName, 'x', sizeof(unterminated.FileName));
  EXPECT_EQ(Call(DG_CONTROL, DAT_SETUPFILEXFER, MSG_SET, &unterminated), TWRC_FAILURE);
  ASSERT_EQ(Call(DG_CONTROL, DAT_SETUPFILEXFER, MSG_GET, &setup), TWRC_SUCCESS);
  EXPECT_STREQ(setup.FileName, "C:\\scans\\page.bmp");

  // The buffer still holds the page's name at this point, so the empty name read next has to be
  // written by the engine.
  ASSERT_EQ(Call(DG_CONTROL, DAT_SETUPFILEXFER, MSG_RESET, nullptr), TWRC_SUCCESS);
  ASSERT_EQ(Call(DG_CONTROL, DAT_SETUPFILEXFER, MSG_GET, &setup), TWRC_SUCCESS);
  EXPECT_EQ(setup.FileName[0], '\0');
}

}  // namespace
