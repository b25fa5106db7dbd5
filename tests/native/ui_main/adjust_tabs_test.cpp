// The adjustment tabs per scan type and the page chosen after a rebuild.
#include "scanner/tanzelot/ui/main/adjust_tabs.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/native/settings/memory_settings.h"

namespace tanzelot {
namespace {

struct TabCase {
  const char* name;
  int32_t colorMode;
  int32_t storedPage;
  int tabCount;
  int32_t page;
};

const TabCase kTabCases[] = {
    // a stored page beyond the scan type's tabs falls back to the first
    {"BlackAndWhiteFromPage5", 1, 5, 1, 0},
    {"PhotoCountsAsBlackAndWhite", 0x4D4E5048, 3, 1, 0},
    {"GreyKeepsPage3", 8, 3, 4, 3},
    {"GreyFromPage4", 8, 4, 4, 0},
    {"TrueColourKeepsPage5", 24, 5, 6, 5},
    // damaged stored page
    {"NegativePage", 24, -1, 6, 0},
    {"HugePage", 24, 0x7FFFFFFF, 6, 0},
    // a scan type the dialog does not offer has no tabs
    {"UnknownScanType", 16, 2, 0, 0},
};

void PrintTo(const TabCase& c, std::ostream* os) { *os << c.name; }

class AdjustTabs : public testing::TestWithParam<TabCase> {};

TEST_P(AdjustTabs, ChoosesAnExistingPageAndWritesItBack) {
  const TabCase& c = GetParam();
  MemorySettings store;
  store.WriteDword("ColorMode", c.colorMode);
  store.WriteDword("AdjustTabSelect", c.storedPage);
  const AdjustTabsChoice choice = ChooseAdjustTabs(store);
  EXPECT_EQ(choice.tabCount, c.tabCount);
  EXPECT_EQ(choice.page, c.page);
  EXPECT_EQ(choice.result, 0);
  EXPECT_EQ(store.Dword("AdjustTabSelect"), c.page);
}

INSTANTIATE_TEST_SUITE_P(Rows, AdjustTabs, testing::ValuesIn(kTabCases),
                         [](const testing::TestParamInfo<TabCase>& row) { return std::string(row.param.name); });

TEST(AdjustTabsEdges, MissingSettingsGiveBlackAndWhitePageZero) {
  MemorySettings store;
  const AdjustTabsChoice choice = ChooseAdjustTabs(store);
  EXPECT_EQ(choice.tabCount, 1);
  EXPECT_EQ(choice.page, 0);
}

TEST(AdjustTabsEdges, AFailedWriteBackIsReported) {
  MemorySettings store;
  store.WriteDword("ColorMode", 24);
  store.WriteDword("AdjustTabSelect", 2);
  store.refuseWrites.insert("AdjustTabSelect");
  const AdjustTabsChoice choice = ChooseAdjustTabs(store);
  EXPECT_EQ(choice.page, 2);
  EXPECT_EQ(choice.result, 1);
}

TEST(AdjustTabTips, KeyPerPage) {
  EXPECT_STREQ(AdjustTabTipKey(0), "STR_TIP_BRIGHTNESS");
  EXPECT_STREQ(AdjustTabTipKey(5), "STR_TIP_HUE_SATURATION");
  EXPECT_STREQ(AdjustTabTipKey(6), "STR_WHITE_SPACE");
  EXPECT_STREQ(AdjustTabTipKey(-1), "STR_WHITE_SPACE");
}

TEST(CtrlTab, StepsAndWrapsAtBothEnds) {
  struct Case {
    int current, count;
    bool backwards;
    int next;
  } const kCases[] = {
      {5, 6, false, 0},  // last to first
      {0, 6, true, 5},   // first to last with Shift
      {1, 4, false, 2},
      {2, 4, true, 1},
      {0, 1, false, 0},  // one tab: nothing to step to
      {0, 0, false, 0},
      {7, 6, false, 7},  // not a tab: left as it is
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.current << " of " << c.count << (c.backwards ? " back" : ""));
    EXPECT_EQ(NextAdjustTab(c.current, c.count, c.backwards), c.next);
  }
}

}  // namespace
}  // namespace tanzelot
