// Rows of the two lists: item data, member rows, sort order and the selection rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fax/recipients/list_rows.h"
#include "fax_test_records.h"

namespace fax {
namespace {

using test::Group;
using test::Person;

// Compares by UTF-16 code unit, so the expected orders do not depend on a locale.
int Ordinal(std::u16string_view a, std::u16string_view b) { return a.compare(b); }

std::vector<std::u16string> Column0(const std::vector<ListRow>& rows) {
  std::vector<std::u16string> texts;
  for (const ListRow& row : rows) texts.push_back(row.columns[0]);
  return texts;
}

// allPersons starts with the same records as bookPersons but has to keep everyone: a person moved
// to the recipients leaves bookPersons and is still listed as a member of a group.
RecipientBlocks Blocks(const std::vector<AddressEntry>& persons, const std::vector<GroupEntry>& groups) {
  RecipientBlocks blocks;
  blocks.bookPersons = RecordBlock<AddressEntry>(test::FileOf(persons), static_cast<long>(persons.size()));
  blocks.allPersons = blocks.bookPersons;
  blocks.bookGroups = RecordBlock<GroupEntry>(test::FileOf(groups), static_cast<long>(groups.size()));
  return blocks;
}

// An item's number alone must tell its kind, and IndexOfData must give back the index it was made
// from. 32767 is the largest signed 16-bit value, hence the upper end of the indexes tried here.
TEST(ItemDataTest, KindsNeverOverlapForAnyAddressBookA16BitCountAllows) {
  EXPECT_EQ(KindOfData(PersonData(5000)), RowKind::kPerson);
  EXPECT_EQ(KindOfData(PersonData(32767)), RowKind::kPerson);
  EXPECT_EQ(KindOfData(ManualData(0)), RowKind::kManual);
  EXPECT_EQ(KindOfData(ManualData(32767)), RowKind::kManual);
  EXPECT_EQ(KindOfData(GroupData(0)), RowKind::kGroup);
  EXPECT_EQ(IndexOfData(PersonData(6001)), 6001);
  EXPECT_EQ(IndexOfData(ManualData(3)), 3);
  EXPECT_EQ(IndexOfData(GroupData(32767)), 32767);
}

TEST(ListRowsTest, OpenGroupListsEveryMemberOfAllPersonsWithKeyAndGroupData) {
  RecipientBlocks blocks = Blocks({Person(u"1", u"A"), Person(u"2", u"B"), Person(u"3", u"C")},
                                  {Group(u"G", u"1;3;"), Group(u"H", u"2;")});
  ASSERT_TRUE(MovePersonToRecipients(&blocks, 0));  // A stays listed as a member
  const std::vector<ListRow> rows = BookRows(blocks, 0);
  // Two persons are left in the book (B and C), then come the two groups, then the members A and C
  // of the open group 0. C therefore has two rows.
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[2].image, kImageOpenGroup);
  EXPECT_EQ(rows[3].image, kImageClosedGroup);
  EXPECT_EQ(rows[4].columns[0], u"A");
  EXPECT_EQ(rows[4].key, u"1");
  // A member row carries the data of its group, not of a person. Together with the key this gives
  // the two things RemoveMember asks for: which group and which member.
  EXPECT_EQ(rows[4].data, GroupData(0));
  EXPECT_EQ(rows[4].image, kImageMember);
  EXPECT_EQ(rows[5].columns[0], u"C");
}

TEST(ListRowsTest, RecipientSideShowsTheEditedMemberList) {
  RecipientBlocks blocks = Blocks({Person(u"1", u"A"), Person(u"2", u"B")}, {Group(u"G", u"1;2;")});
  ASSERT_TRUE(MoveGroupToRecipients(&blocks, 0));
  ASSERT_TRUE(RemoveMember(&blocks, 0, u"1"));
  AddManualRecipient(&blocks, u"M", u"1");
  const std::vector<ListRow> rows = RecipientRows(blocks, 0);
  // The rows are M, the group G and its one remaining member B. A is missing because the rows
  // follow the edited list of the chosen group, not the list in the address book.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].data, ManualData(0));
  EXPECT_EQ(rows[0].image, kImageManual);
  EXPECT_EQ(rows[2].columns[0], u"B");
}

TEST(SortRowsTest, GroupsWithMembersThenManualThenPersonsEachByColumnText) {
  RecipientBlocks blocks = Blocks({Person(u"1", u"Yuki"), Person(u"2", u"Aiko"), Person(u"3", u"Mio")},
                                  {Group(u"Zeta", u"1;2;"), Group(u"Beta", u"3;")});
  // Indexes refer to the book as the earlier moves left it: 2 is Mio, and 1 is then still Aiko.
  // Both group moves use 0, because "Beta" slides down once "Zeta" has left.
  ASSERT_TRUE(MovePersonToRecipients(&blocks, 2));
  ASSERT_TRUE(MovePersonToRecipients(&blocks, 1));
  ASSERT_TRUE(MoveGroupToRecipients(&blocks, 0));
  ASSERT_TRUE(MoveGroupToRecipients(&blocks, 0));
  AddManualRecipient(&blocks, u"Nao", u"1");
  AddManualRecipient(&blocks, u"Ken", u"2");
  std::vector<ListRow> rows = RecipientRows(blocks, 0);  // "Zeta" open

  // Members stay directly under their open group and in their own order, Yuki before Aiko, in both
  // directions. The sign reverses the order inside each kind but not the order of the kinds. Aiko
  // shows up twice, once as a member of "Zeta" and once as a chosen person.
  SortRows(&rows, 0, 1, Ordinal);
  EXPECT_EQ(Column0(rows), (std::vector<std::u16string>{u"Beta", u"Zeta", u"Yuki", u"Aiko", u"Ken", u"Nao", u"Aiko", u"Mio"}));
  SortRows(&rows, 0, -1, Ordinal);
  EXPECT_EQ(Column0(rows), (std::vector<std::u16string>{u"Zeta", u"Yuki", u"Aiko", u"Beta", u"Nao", u"Ken", u"Mio", u"Aiko"}));
}

TEST(SortDirectionsTest, FirstClickGivesDescendingAndEachColumnRemembersItsOwn) {
  SortDirections directions;
  EXPECT_EQ(directions.Flip(1), -1);
  EXPECT_EQ(directions.Flip(1), 1);
  EXPECT_EQ(directions.Flip(2), -1);
  // Column 1 continues from its own last value, 1, so the flip of column 2 in between has not
  // disturbed it.
  EXPECT_EQ(directions.Flip(1), -1);
}

// In asked and firstSelected -1 stands for none. An asked row wins over the selection, so asking
// for 2 while 0 is selected gives 2. An asked row past the end becomes the last one: 5 in a list
// of 5 rows gives 4. With no rows the answer is -1, whatever was asked or selected.
struct SelectCase {
  const char* name;
  int asked;
  int firstSelected;
  int rows;
  int expected;
};

const SelectCase kSelectCases[] = {
    {"asked_row", 2, 0, 5, 2},
    {"first_selected_when_none_asked", -1, 3, 5, 3},
    {"first_row_when_nothing_selected", -1, -1, 5, 0},
    {"clamped_to_last_row_after_a_removal", 5, -1, 5, 4},
    {"empty_list_selects_none", 0, 0, 0, -1},
};

class ChooseRowTest : public testing::TestWithParam<SelectCase> {};

TEST_P(ChooseRowTest, ExactlyOneRowOrNone) {
  const SelectCase& c = GetParam();
  EXPECT_EQ(ChooseRow(c.asked, c.firstSelected, c.rows), c.expected);
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, ChooseRowTest, testing::ValuesIn(kSelectCases),
                         [](const testing::TestParamInfo<SelectCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace fax
