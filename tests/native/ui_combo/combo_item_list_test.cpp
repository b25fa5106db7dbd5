// The program's staging list of combo box items.
#include "scanner/tanzelot/ui/combo/combo_item_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tanzelot {
namespace {

TEST(ComboItemList, AppendZeroStartsANewList) {
  ComboItemList list;
  list.Add("old", 1, 9);
  // Index 0 empties the list before adding, so "old" is gone and "first" takes position 0.
  list.Add("first", 0, 1);
  list.Add("second", 1, 2);
  ASSERT_EQ(list.items().size(), 2u);
  EXPECT_EQ(list.items()[0].text, "first");
  EXPECT_EQ(list.items()[0].data, 1);
  EXPECT_EQ(list.items()[1].text, "second");
  EXPECT_EQ(list.items()[1].data, 2);
}

TEST(ComboItemList, TheProgramWideListIsOne) {
  // This list is shared by the whole process, so it is cleared before the test, against leftovers,
  // and again after it.
  TheComboItemList().Clear();
  EXPECT_EQ(AddComboItem("a", 0, 3), 0);
  EXPECT_EQ(AddComboItem("b", 1, 4), 0);
  EXPECT_EQ(TheComboItemList().items().size(), 2u);
  TheComboItemList().Clear();
}

TEST(AddComboItemByKey, SeparatorNeedsNoKeyAndTextsComeFromTheTable) {
  std::vector<std::string> asked;
  const ComboTextOfKey table = [&asked](const char* key) {
    asked.push_back(key);
    // An unknown key yields an empty string, and the item is still added with its data, as the
    // third call shows.
    return std::string(key) == "STR_GREY" ? std::string("Grey") : std::string();
  };
  ComboItemList list;
  AddComboItemByKey(list, 8, 0, "STR_GREY", table);
  AddComboItemByKey(list, -1, 1, "STR_NOT_IN_THE_TABLE", table);
  // A nonzero index only means append: this second call with index 1 lands at position 2, behind
  // the separator.
  AddComboItemByKey(list, 2, 1, "STR_MISSING", table);

  ASSERT_EQ(list.items().size(), 3u);
  EXPECT_EQ(list.items()[0].text, "Grey");
  EXPECT_EQ(list.items()[0].data, 8);
  EXPECT_EQ(list.items()[1].text, "");
  EXPECT_EQ(list.items()[1].data, kSeparatorItemData);
  EXPECT_EQ(list.items()[2].text, "");
  EXPECT_EQ(list.items()[2].data, 2);
  // Item data -1 marks the separator, so its key never reaches the table.
  EXPECT_EQ(asked, (std::vector<std::string>{"STR_GREY", "STR_MISSING"}))
      << "a separator must not look its key up (no missing-key box)";
}

}  // namespace
}  // namespace tanzelot
