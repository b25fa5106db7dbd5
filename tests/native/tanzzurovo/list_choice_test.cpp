// The chosen device of the address dialog's list, as item-change notifications arrive.
#include <gtest/gtest.h>

#include <string>

#include "scanner/tanzzurovo/setip/list_choice.h"

namespace tanzzurovo {
namespace {

constexpr unsigned kSel = kListItemSelected;
constexpr unsigned kFocus = 0x0001;  // LVIS_FOCUSED
constexpr unsigned kState = kListItemStateChanged;

struct Case {
  const char* what;
  int chosen;
  ListItemChange change;
  int expected;
};

const Case kCases[] = {
    // the selection moves to an item
    {"first choice", -1, {2, kState, 0, kSel | kFocus}, 2},
    {"another row gains it", 0, {3, kState, 0, kSel}, 3},
    {"row 0 gains it", -1, {0, kState, 0, kSel}, 0},
    // the chosen item loses it
    {"chosen row loses it", 2, {2, kState, kSel | kFocus, kFocus}, -1},
    {"every row loses it", 2, {-1, kState, kSel, 0}, -1},
    // changes that choose nothing
    {"focus only, another row", 1, {4, kState, 0, kFocus}, 1},
    {"focus lost by the chosen row", 1, {1, kState, kSel | kFocus, kSel}, 1},
    {"still selected", 1, {1, kState, kSel, kSel | kFocus}, 1},
    {"text changed, not the state", 1, {3, 0x0001 /* LVIF_TEXT */, 0, kSel}, 1},
    {"a row not chosen loses it", 1, {3, kState, kSel, 0}, 1},
    {"every row gains it", 1, {-1, kState, 0, kSel}, 1},
};

TEST(ListChoice, ChosenIndexAfterItemChange) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ChosenIndexAfterItemChange(c.chosen, c.change), c.expected);
  }
}

// A click on another row: the old row loses the selection, then the new one gains it.
TEST(ListChoice, ClickOnAnotherRowEndsOnThatRow) {
  int chosen = 0;
  chosen = ChosenIndexAfterItemChange(chosen, {0, kState, kSel | kFocus, 0});
  EXPECT_EQ(chosen, -1);
  chosen = ChosenIndexAfterItemChange(chosen, {2, kState, 0, kSel | kFocus});
  EXPECT_EQ(chosen, 2);
}

}  // namespace
}  // namespace tanzzurovo
