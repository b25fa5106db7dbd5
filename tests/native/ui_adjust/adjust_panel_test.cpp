/*
 * Pins down the adjust panel's rules without opening a window: lookups from control ids to table
 * rows, what a typed number turns into, and which options apply. The tests call plain functions
 * with literal inputs and share no state, so they can run in any order. Expected values sit mostly
 * at the edges of a range, where clamping, rounding or a missing match would show first.
 */
#include <gtest/gtest.h>

#include "scanner/tanzelot/engine/settings/setting_definitions.h"
#include "scanner/tanzelot/ui/adjust/adjust_tables.h"
#include "scanner/tanzelot/ui/adjust/edit_commit.h"
#include "scanner/tanzelot/ui/adjust/panel_rules.h"
#include "scanner/tanzelot/ui/edit/number_text.h"

namespace tanzelot {
namespace {

// The panel's ranges must be the settings table's, or a value the panel stores would be
// refused at the next session start (and every setting reset).
TEST(AdjustTables, RowsAgreeWithTheSettingsTable) {
  for (const AdjustSettingRow& row : kAdjustSettingTable) {
    SCOPED_TRACE(row.setting);
    const SettingDefinition* setting = FindSetting(row.setting);
    // An assertion rather than an expectation, because the pointer is dereferenced right below.
    ASSERT_NE(setting, nullptr);
    EXPECT_EQ(setting->kind, SettingKind::kRange);
    EXPECT_EQ(setting->minimum, row.minimum);
    EXPECT_EQ(setting->maximum, row.maximum);
    EXPECT_EQ(setting->rangeDefault, row.defaultValue);
    // Compares addresses, so the lookup must return this very table row; two rows sharing a slider
    // or edit id would fail here.
    EXPECT_EQ(AdjustRowOfSlider(row.slider), &row);
    EXPECT_EQ(AdjustRowOfEdit(row.edit), &row);
  }
  EXPECT_EQ(AdjustRowOfSlider(2036), nullptr);
  EXPECT_EQ(AnchorOfPage(2), 2028);
  EXPECT_EQ(AnchorOfPage(6), -1);
  EXPECT_EQ(BalanceRangeOfControl(2131), 1);
  EXPECT_EQ(BalanceRangeOfControl(2139), 2);
  EXPECT_EQ(BalanceRangeOfControl(2025), -1);
}

TEST(EditCommit, TypingClampsSilentlyCommitShowsTheRange) {
  struct Case {
    // With 1 the number is clamped silently and the text left alone; with 0 the text is rewritten
    // and a clamped or unreadable number raises the message; with 2 nothing happens.
    int code;
    const char* text;
    int stored, min, max;
    int value;
    // Relative to the stored value, not to the typed text: 150 clamps to 100, which is a change
    // from 0 but none once 100 is stored. The message is decided separately, so it can appear
    // without a change.
    bool changed, message;
    const char* shown;  // null: the text is left alone
  } cases[] = {
      {1, "150", 0, -100, 100, 100, true, false, nullptr},  // typing 150: slider and setting 100
      {0, "150", 100, -100, 100, 100, false, true, "100"},  // then Enter: the message, 100 shown
      {0, "-20", 0, -100, 100, -20, true, false, "-20"},
      {0, "", 35, -100, 100, 35, false, true, "35"},        // no number: kept, message
      {1, "", 35, -100, 100, 35, false, false, nullptr},
      {0, "99999999999", 0, -100, 100, 0, false, true, "0"},  // beyond int: not a number
      {0, "40", 0, 0, -3, 0, false, true, "0"},             // min wins over a max below it
      {2, "50", 0, -100, 100, 0, false, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " \"" << c.text << '"');
    const EditCommit commit = CommitEditValue(c.code, c.text, kNumberKindSignedInteger, '.', c.stored, c.min, c.max);
    EXPECT_EQ(commit.value, c.value);
    EXPECT_EQ(commit.changed, c.changed);
    EXPECT_EQ(commit.showRangeMessage, c.message);
    // No text at all means the edit is not touched, which differs from writing an empty string
    // into it.
    EXPECT_EQ(commit.text, c.shown ? std::optional<std::string>(c.shown) : std::nullopt);
  }
  // The range is appended and the %s stays in place for a later substitution.
  EXPECT_EQ(IntegerRangeMessage("Illegal number %s", -100, 100), "Illegal number %s [ -100, 100 ]");
}

TEST(EditCommit, LevelsEditsKeepEightBetweenBlackAndWhite) {
  LevelsEditRange range;
  ASSERT_TRUE(LevelsEditRangeOf(2054, 10, 200, 0, 255, &range));
  // The black edit may go up to white minus 8, here 200 - 8; the white edit's minimum is black
  // plus 8, 10 + 8 = 18. Control 2058 takes its lower bound from the fourth argument instead, 30 +
  // 8 = 38.
  EXPECT_EQ(range.max, 192);
  EXPECT_STREQ(range.setting, "AdjustBlackPoint");
  ASSERT_TRUE(LevelsEditRangeOf(2056, 10, 200, 0, 255, &range));
  EXPECT_EQ(range.min, 18);
  ASSERT_TRUE(LevelsEditRangeOf(2058, 10, 200, 30, 255, &range));
  EXPECT_EQ(range.min, 38);
  EXPECT_STREQ(range.setting, "AdjustWhiteLevel");
  EXPECT_FALSE(LevelsEditRangeOf(2055, 0, 255, 0, 255, &range));
  const EditCommit black = CommitEditValue(0, "250", kNumberKindUnsignedInteger, '.', 0, 0, 192);
  EXPECT_EQ(black.value, 192);
  EXPECT_TRUE(black.showRangeMessage);
}

TEST(PanelRules, ContrastDescreenAndBalanceRange) {
  EXPECT_FALSE(ContrastApplies(1));
  EXPECT_FALSE(ContrastApplies(0x4D4E5048));
  EXPECT_FALSE(ContrastApplies(0x54455854));
  EXPECT_TRUE(ContrastApplies(24));
  EXPECT_TRUE(ContrastApplies(8));
  EXPECT_EQ(DescreenViewOf(300, 1).shown, 1);
  EXPECT_TRUE(DescreenViewOf(300, 1).enabled);
  // At 600 the option is shown as off and disabled although the value passed in is 1.
  EXPECT_EQ(DescreenViewOf(600, 1).shown, 0);
  EXPECT_FALSE(DescreenViewOf(600, 1).enabled);
  EXPECT_EQ(BalanceRangeOf(2).range, 2);
  EXPECT_FALSE(BalanceRangeOf(2).rewrite);
  // A value outside the known ranges falls back to range 0 and sets rewrite, whereas a valid one
  // is taken as it is.
  EXPECT_EQ(BalanceRangeOf(7).range, 0);
  EXPECT_TRUE(BalanceRangeOf(7).rewrite);
  EXPECT_TRUE(BalanceRangeOf(-1).rewrite);
}

TEST(PanelRules, GradientAndSwatchEdges) {
  EXPECT_EQ(GradientGrey(1, 259), 0);
  // The ramp covers columns 1 to width - 2, leaving one border column on each side that yields -1.
  // At width 259 it ends at column 257 with full 255.
  EXPECT_EQ(GradientGrey(257, 259), 255);
  EXPECT_EQ(GradientGrey(0, 259), -1);
  EXPECT_EQ(GradientGrey(258, 259), -1);
  EXPECT_EQ(GradientGrey(1, 3), -1);  // too narrow: no division by width - 3 = 0
  EXPECT_EQ(GradientGrey(1, 4), 0);
  // Each channel gains 0x10 and stops at 0xFF. Without the cap, 0xF0 + 0x10 would carry into the
  // neighbouring channel.
  EXPECT_EQ(SwatchLightEdge(0x00FFF000u), 0x00FFFF10u);
  EXPECT_EQ(SwatchLightEdge(0x0000F5FFu), 0x0010FFFFu);
  // Each channel loses 0x20 and stops at 0, so 0xF5 becomes 0xD5 and 0x10 becomes 0.
  EXPECT_EQ(SwatchDarkEdge(0x0000F5FFu), 0x0000D5DFu);
  EXPECT_EQ(SwatchDarkEdge(0x00100020u), 0x00000000u);
}

TEST(PanelRules, SwatchesFollowTheHueSlider) {
  // Three bytes per swatch in the order red, green, blue; bytes 6 to 8 are therefore the third
  // swatch.
  const std::array<uint8_t, 18> base = ComputeSwatchColours(0, 0, 0);
  EXPECT_EQ(base[0], 255);
  EXPECT_EQ(base[1], 0);
  EXPECT_EQ(base[2], 0);
  // Hue 120: red turns green, green turns blue.
  const std::array<uint8_t, 18> turned = ComputeSwatchColours(120, 0, 0);
  EXPECT_EQ(turned[0], 0);
  EXPECT_EQ(turned[1], 255);
  EXPECT_EQ(turned[2], 0);
  EXPECT_EQ(turned[6], 0);
  EXPECT_EQ(turned[7], 0);
  EXPECT_EQ(turned[8], 255);
  // Out of range: the filter is not made and the swatches keep their colours.
  EXPECT_EQ(ComputeSwatchColours(500, 0, 0), base);
}

}  // namespace
}  // namespace tanzelot
