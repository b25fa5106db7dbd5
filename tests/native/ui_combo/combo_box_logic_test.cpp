// The owner-drawn combo box's behaviour on a box in memory: commit, selection by item
// data, arrow keys over separators, the kept selection and the dropped list's width.
#include "scanner/tanzelot/ui/combo/combo_box_logic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/native/ui_combo/fake_combo_box.h"

namespace tanzelot {
namespace {

using testing::FakeComboBox;

// One expected or preloaded item. Empty text together with data -1 stands for a separator in these
// tests.
struct Entry {
  const char* text;
  int data;
};

ComboItemList ListOf(const std::vector<Entry>& entries) {
  ComboItemList list;
  for (const Entry& e : entries) list.Add(e.text, 1, e.data);
  return list;
}

// Writes the items straight into the fake, bypassing CommitComboItems, and leaves the selection as
// it was; tests set that afterwards.
void Fill(FakeComboBox* box, const std::vector<Entry>& entries) {
  box->items.clear();
  for (const Entry& e : entries) box->items.push_back({e.text, e.data});
}

const std::vector<Entry> kColours = {{"Colour", 24}, {"Grey", 8}, {"", -1}, {"Black and white", 1}};

TEST(CommitComboItems, FillsAnEmptyBoxAndEmptiesTheList) {
  FakeComboBox box;
  ComboItemList list = ListOf(kColours);
  EXPECT_TRUE(CommitComboItems(box, list));
  ASSERT_EQ(box.items.size(), kColours.size());
  for (size_t i = 0; i < kColours.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(box.items[i].text, kColours[i].text);
    EXPECT_EQ(box.items[i].data, kColours[i].data);
  }
  // A refill leaves nothing selected, so choosing an item afterwards is up to the caller.
  EXPECT_EQ(box.selection, kComboError);
  EXPECT_EQ(box.parentInvalidations, 1);
  // The commit consumes the list whether or not the box was refilled, which lets a caller build
  // the next one in the same object.
  EXPECT_TRUE(list.items().empty());
}

TEST(CommitComboItems, SameListTwiceKeepsBoxAndSelection) {
  FakeComboBox box;
  ComboItemList first = ListOf(kColours);
  ASSERT_TRUE(CommitComboItems(box, first));
  box.selection = 3;
  // Taken after the first commit, which may itself reset the box, so that only the second one is
  // measured.
  const int resets = box.resets;

  ComboItemList again = ListOf(kColours);
  // False means the box already held these items: no reset, no repaint of the parent, and the
  // user's selection of item 3 survives.
  EXPECT_FALSE(CommitComboItems(box, again));
  EXPECT_EQ(box.selection, 3);
  EXPECT_EQ(box.resets, resets);
  EXPECT_EQ(box.parentInvalidations, 1);
  EXPECT_TRUE(again.items().empty());
}

// Each list differs from kColours in one respect and must refill the box.
TEST(CommitComboItems, AnyDifferenceRefills) {
  // The longer and shorter lists agree with the box on all items they share, so comparing texts
  // and data alone would miss them: the counts must be compared too. A single space must also
  // count as different from a separator's empty text.
  const struct Case {
    const char* name;
    std::vector<Entry> list;
  } kCases[] = {
      {"one item data", {{"Colour", 24}, {"Grey", 9}, {"", -1}, {"Black and white", 1}}},
      {"one text", {{"Colour", 24}, {"Grey", 8}, {"", -1}, {"Black and White", 1}}},
      {"one item more", {{"Colour", 24}, {"Grey", 8}, {"", -1}, {"Black and white", 1}, {"x", 2}}},
      {"one item less", {{"Colour", 24}, {"Grey", 8}, {"", -1}}},
      {"separator turned text", {{"Colour", 24}, {"Grey", 8}, {" ", -1}, {"Black and white", 1}}},
      {"empty list", {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    FakeComboBox box;
    Fill(&box, kColours);
    box.selection = 1;
    ComboItemList list = ListOf(c.list);
    // An empty list is a valid commit as well: it returns true and clears the box.
    EXPECT_TRUE(CommitComboItems(box, list));
    ASSERT_EQ(box.items.size(), c.list.size());
    for (size_t i = 0; i < c.list.size(); ++i) {
      EXPECT_EQ(box.items[i].text, c.list[i].text);
      EXPECT_EQ(box.items[i].data, c.list[i].data);
    }
    EXPECT_EQ(box.selection, kComboError);
    EXPECT_TRUE(list.items().empty());
  }
}

// A text far longer than any fixed buffer of the control's era is compared and kept
// whole (the reads are sized by the item's own length).
TEST(CommitComboItems, LongTextsAreComparedWhole) {
  const std::string longText(2000, 'w');
  std::string otherEnd = longText;
  // Same length and same first 1999 characters, so only a comparison that reaches the end can tell
  // the two apart.
  otherEnd.back() = 'x';

  FakeComboBox box;
  ComboItemList list;
  list.Add(longText.c_str(), 0, 5);
  ASSERT_TRUE(CommitComboItems(box, list));
  ASSERT_EQ(box.items[0].text, longText);

  // The list is empty again after the commit above, so this makes a list of one item, not two.
  list.Add(longText.c_str(), 0, 5);
  EXPECT_FALSE(CommitComboItems(box, list)) << "the same long text must compare equal";

  list.Add(otherEnd.c_str(), 0, 5);
  EXPECT_TRUE(CommitComboItems(box, list)) << "a difference in the 2000th character must count";
  EXPECT_EQ(box.items[0].text, otherEnd);

  // Filled beforehand so that a read which leaves the string untouched cannot pass.
  std::string read = "poison";
  EXPECT_TRUE(ReadItemText(box, 0, &read));
  EXPECT_EQ(read, otherEnd);
}

TEST(ReadItemText, IndexOutsideTheItemsGivesNoText) {
  FakeComboBox box;
  Fill(&box, kColours);
  // Covers below the first item, exactly one past the last of four, and far beyond. The output is
  // cleared on failure, so a caller never sees the text of an earlier read.
  for (int index : {-1, 4, 1000}) {
    SCOPED_TRACE(index);
    std::string text = "poison";
    EXPECT_FALSE(ReadItemText(box, index, &text));
    EXPECT_EQ(text, "");
  }
}

TEST(SetCurSelByData, SelectsTheFirstItemWithTheData) {
  FakeComboBox box;
  Fill(&box, {{"a", 1}, {"b", 2}, {"c", 7}, {"d", 3}, {"e", 4}, {"f", 7}});
  const struct Case {
    int data;
    // The number of items on success, not the index found; -1 when no item carries the data, even
    // though item 0 is then selected.
    int result;
    int selection;
  } kCases[] = {
      {7, 6, 2},    // carried by items 2 and 5: the lowest index wins, the result is the count
      {1, 6, 0},
      {4, 6, 4},
      {99, -1, 0},  // no item: item 0, result -1
      {-1, -1, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.data);
    // No case expects item 3, nor -5 for the last selection, so every case has to write both
    // values itself.
    box.selection = 3;
    int last = -5;
    EXPECT_EQ(SetCurSelByData(box, c.data, &last), c.result);
    EXPECT_EQ(box.selection, c.selection);
    EXPECT_EQ(last, c.selection);
  }
}

TEST(SetCurSelByData, UnreadableCountChangesNothing) {
  FakeComboBox box;
  Fill(&box, {{"a", 1}, {"b", 2}});
  box.selection = 1;
  // Data 1 belongs to item 0 while item 1 is selected, so carrying on despite the failed count
  // would visibly move the selection.
  box.countFails = true;
  int last = 1;
  EXPECT_EQ(SetCurSelByData(box, 1, &last), -1);
  EXPECT_EQ(box.selection, 1);
  EXPECT_EQ(last, 1);
}

TEST(SetCurSelByData, EmptyBoxKeepsTheLastSelection) {
  FakeComboBox box;
  int last = 4;
  // The search finds nothing and falls back to item 0, which an empty box cannot select; the
  // remembered index may only change once a selection has succeeded.
  EXPECT_EQ(SetCurSelByData(box, 1, &last), -1);
  EXPECT_EQ(box.selection, kComboError);
  EXPECT_EQ(last, 4) << "a failed selection of item 0 must not become the last selection";
}

TEST(GetCurSelData, ItemDataOfTheSelectionOrMinusOne) {
  FakeComboBox box;
  Fill(&box, {{"a", 10}, {"b", 20}});
  box.selection = 1;
  EXPECT_EQ(GetCurSelData(box), 20);
  box.selection = kComboError;
  EXPECT_EQ(GetCurSelData(box), -1);
  // Two items exist, so index 5 has no data, and the box's failure comes out as the same -1 as no
  // selection.
  box.selection = 5;  // a selection the box cannot give data for
  EXPECT_EQ(GetCurSelData(box), -1);
}

TEST(AdjustDroppedWidth, WidestTextPlusScrollBarAndMarginOrTheBox) {
  const struct Case {
    const char* name;
    std::vector<Entry> list;
    int expected;
  } kCases[] = {
      {"short texts keep the box width", {{"ab", 1}, {"abc", 2}}, 100},
      {"a wide text", {{"ab", 1}, {"xxxxxxxxxxxxxxxxxxxx", 2}},
       20 * FakeComboBox::kCharWidth + FakeComboBox::kScrollBarWidth + 8},
      {"no items", {}, 100},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    FakeComboBox box;
    Fill(&box, c.list);
    AdjustDroppedWidth(box);
    EXPECT_EQ(box.droppedWidth, c.expected);
  }
}

// The user presses an arrow key: the step before the box sees it, then the box's own.
void PressArrow(FakeComboBox* box, ArrowStep step) {
  // Has to come first: it moves the selection onto an adjacent separator so that the box's own
  // step then leaves it. From item 0 downwards, the selection goes to separator 1 here and on to
  // item 2 below; if the neighbour is a plain item, only the own step moves.
  StepOntoSeparator(*box, step);
  box->OwnArrowStep(step == ArrowStep::kNext ? 1 : -1);
}

TEST(StepOntoSeparator, ArrowKeysStepOverSeparators) {
  const std::vector<Entry> items = {{"a", 1}, {"", -1}, {"b", 2}, {"c", 3}, {"", -1}};
  const struct Case {
    const char* name;
    int from;
    ArrowStep step;
    // A separator at the end has nothing behind it, so from item 3 the first step reaches 4 and
    // the box's own step cannot go further.
    int landsOn;
  } kCases[] = {
      {"down over a separator", 0, ArrowStep::kNext, 2},
      {"up over a separator", 2, ArrowStep::kPrevious, 0},
      {"down to a plain item", 2, ArrowStep::kNext, 3},
      {"separator as the last item stays selected", 3, ArrowStep::kNext, 4},
      {"up at the top stays", 0, ArrowStep::kPrevious, 0},
      {"no selection, down", kComboError, ArrowStep::kNext, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    FakeComboBox box;
    Fill(&box, items);
    box.selection = c.from;
    PressArrow(&box, c.step);
    EXPECT_EQ(box.selection, c.landsOn);
  }
}

TEST(RestoreLastSelection, OnlyWhenNothingIsSelected) {
  FakeComboBox box;
  Fill(&box, {{"a", 1}, {"b", 2}, {"c", 3}});
  box.selection = kComboError;
  RestoreLastSelection(box, 2);
  EXPECT_EQ(box.selection, 2);
  // Index 0 is a real selection and must not be mistaken for none, so the remembered item 2 is
  // ignored.
  box.selection = 0;
  RestoreLastSelection(box, 2);
  EXPECT_EQ(box.selection, 0);
}

}  // namespace
}  // namespace tanzelot
