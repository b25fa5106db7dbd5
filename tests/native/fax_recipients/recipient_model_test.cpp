// The recipient lists: moves, the 50 limit, groups and their members, manual entries,
// and the list compiled at OK, checked against the address book the test builds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fax/recipients/fixed_text.h"
#include "fax/recipients/recipient_model.h"
#include "fax_test_records.h"

namespace fax {
namespace {

using test::Group;
using test::NameOf;
using test::Person;

// Persons and groups leave the book lists as they are chosen, while allPersons remains the full
// set from which group members are found. It must therefore hold everyone before the first move.
RecipientBlocks Book(const std::vector<AddressEntry>& persons, const std::vector<GroupEntry>& groups) {
  RecipientBlocks blocks;
  blocks.bookPersons = RecordBlock<AddressEntry>(test::FileOf(persons), static_cast<long>(persons.size()));
  blocks.allPersons = blocks.bookPersons;
  blocks.bookGroups = RecordBlock<GroupEntry>(test::FileOf(groups), static_cast<long>(groups.size()));
  return blocks;
}

// Walks count() and not the bytes, because a block can keep a zeroed tail behind its last record
// after a removal.
std::vector<std::u16string> Names(const RecordBlock<AddressEntry>& block) {
  std::vector<std::u16string> names;
  for (int i = 0; i < block.count(); ++i) names.push_back(NameOf(block[i]));
  return names;
}

// 49 persons keyed p0..p48, three more (k1..k3) in group "G", and one spare person.
RecipientBlocks FortyNineChosen() {
  std::vector<AddressEntry> persons;
  for (int i = 0; i < 49; ++i) {
    // Pads to two digits, so 7 gives "p07" and 48 gives "p48". None of these keys equals a member
    // key of "G".
    const std::u16string key = u"p" + std::u16string(1, static_cast<char16_t>(u'0' + i / 10)) +
                               std::u16string(1, static_cast<char16_t>(u'0' + i % 10));
    persons.push_back(Person(key, key));
  }
  persons.push_back(Person(u"k1", u"K1"));
  persons.push_back(Person(u"k2", u"K2"));
  persons.push_back(Person(u"k3", u"K3"));
  RecipientBlocks blocks = Book(persons, {Group(u"G", u"k1;k2;k3;")});
  // Index 0 is right each time, because the next person slides down into it. After 49 moves only
  // K1, K2 and K3 are left in the book. EXPECT is used since the ASSERT macros need a function
  // returning void.
  for (int i = 0; i < 49; ++i) EXPECT_TRUE(MovePersonToRecipients(&blocks, 0));
  return blocks;
}

TEST(RecipientLimitTest, GroupOfThreeIsRefusedAt49ButOnePersonStillMovesAndThenAddIsDisabled) {
  RecipientBlocks blocks = FortyNineChosen();
  ASSERT_EQ(CountRecipients(blocks), 49);
  // 49 + 3 is 52 and over the limit, while a single person brings the count to exactly 50.
  EXPECT_FALSE(CheckGroupLimit(blocks, 0));
  EXPECT_TRUE(AddEnabled(CountRecipients(blocks), true, true, true));

  ASSERT_TRUE(MovePersonToRecipients(&blocks, 0));
  EXPECT_EQ(CountRecipients(blocks), 50);
  EXPECT_FALSE(AddEnabled(CountRecipients(blocks), false, false, true));
}

TEST(RecipientLimitTest, MembersAlreadyCountedByAChosenGroupDoNotCountTwice) {
  RecipientBlocks blocks = Book({Person(u"1", u"A"), Person(u"2", u"B")}, {Group(u"G", u"1;2;"), Group(u"H", u"2;")});
  // Manual entries are not merged even when name and number are equal: these 48 plus A and B make
  // 50.
  for (int i = 0; i < 48; ++i) AddManualRecipient(&blocks, u"M", u"1");
  ASSERT_TRUE(MoveGroupToRecipients(&blocks, 0));
  ASSERT_EQ(CountRecipients(blocks), 50);
  // The check weighs only persons not yet counted. B, the one member of "H", already counts
  // through "G", so the total would stay at 50 and the group is allowed at the full limit.
  EXPECT_TRUE(CheckGroupLimit(blocks, 0));  // "H" (now book group 0) adds nobody new
}

TEST(RecipientCountTest, PersonInTwoChosenGroupsCountsOnceAndIsCompiledOnce) {
  RecipientBlocks blocks =
      Book({Person(u"1", u"A"), Person(u"2", u"B"), Person(u"3", u"C")}, {Group(u"G", u"1;2;"), Group(u"H", u"2;3;")});
  ASSERT_TRUE(MoveGroupToRecipients(&blocks, 0));
  ASSERT_TRUE(MoveGroupToRecipients(&blocks, 0));
  // The groups hold four entries between them, but B stands in both and counts once.
  EXPECT_EQ(CountRecipients(blocks), 3);
  const RecordBlock<AddressEntry> list = CompileRecipients(blocks);
  EXPECT_EQ(Names(list), (std::vector<std::u16string>{u"A", u"B", u"C"}));
}

TEST(RecipientGroupTest, RemovedMemberLeavesTheListAndMovingTheGroupBackRestoresIt) {
  RecipientBlocks blocks = Book({Person(u"1", u"A"), Person(u"11", u"B")}, {Group(u"G", u"11;1;")});
  ASSERT_TRUE(MoveGroupToRecipients(&blocks, 0));
  // Only the whole entry may go. Key 1 also occurs inside 11, so a plain search for the digit
  // would damage the entry of B.
  ASSERT_TRUE(RemoveMember(&blocks, 0, u"1"));
  EXPECT_EQ(FieldText(blocks.chosenGroups[0].members), u"11;");
  EXPECT_EQ(CountRecipients(blocks), 1);
  EXPECT_EQ(Names(CompileRecipients(blocks)), (std::vector<std::u16string>{u"B"}));

  ASSERT_TRUE(MoveGroupToBook(&blocks, 0));
  ASSERT_EQ(blocks.bookGroups.count(), 1);
  // The group returns with the list it had before the edit. The records in chosenGroups and
  // chosenGroupsLoaded have to go together, as the two counts below check.
  EXPECT_EQ(FieldText(blocks.bookGroups[0].members), u"11;1;");
  EXPECT_EQ(blocks.chosenGroups.count(), 0);
  EXPECT_EQ(blocks.chosenGroupsLoaded.count(), 0);
  EXPECT_EQ(CountRecipients(blocks), 0);
  EXPECT_FALSE(RemoveEnabled(0, blocks));
}

TEST(RecipientGroupTest, GroupWithNoMemberLeftStillAllowsRemoving) {
  RecipientBlocks blocks = Book({Person(u"1", u"A")}, {Group(u"G", u"1;")});
  ASSERT_TRUE(MoveGroupToRecipients(&blocks, 0));
  ASSERT_TRUE(RemoveMember(&blocks, 0, u"1"));
  EXPECT_EQ(CountRecipients(blocks), 0);
  // Nobody is counted here, yet the empty group still stands among the recipients. A count of zero
  // alone must not disable removing, or the user could not get rid of the group.
  EXPECT_TRUE(RemoveEnabled(0, blocks));
}

TEST(ManualRecipientTest, FaxNumberLosesItsSpacesAndOnlyManualEntriesKeepTheirOrder) {
  RecipientBlocks blocks = Book({}, {});
  AddManualRecipient(&blocks, u"A", u"0 3 - 1");
  AddManualRecipient(&blocks, u"C", u"2");
  AddManualRecipient(&blocks, u"B", u"3");
  ASSERT_EQ(blocks.manual.count(), 3);
  // Inner spaces go as well, while the hyphen stays: "0 3 - 1" becomes "03-1".
  EXPECT_EQ(FieldText(blocks.manual[0].fax), u"03-1");
  // The empty key keeps a manual entry out of every group, since membership needs a key.
  EXPECT_EQ(FieldText(blocks.manual[0].key), u"");
  const RecordBlock<AddressEntry> list = CompileRecipients(blocks);
  EXPECT_EQ(Names(list), (std::vector<std::u16string>{u"A", u"C", u"B"}));

  // Removing C lets B slide down to index 1. Two entries remain, so index 2 below is one past the
  // end and is refused.
  ASSERT_TRUE(RemoveManualRecipient(&blocks, 1));
  EXPECT_EQ(Names(CompileRecipients(blocks)), (std::vector<std::u16string>{u"A", u"B"}));
  EXPECT_FALSE(RemoveManualRecipient(&blocks, 2));
}

TEST(ManualRecipientTest, OverlongTextsAreCutToTheirFields) {
  RecipientBlocks blocks = Book({}, {});
  AddManualRecipient(&blocks, std::u16string(100, u'n'), std::u16string(100, u'1'));
  // One character of the field is reserved for the NUL, so kTextChars - 1 of the 100 characters
  // remain.
  EXPECT_EQ(FieldText(blocks.manual[0].name), std::u16string(kTextChars - 1, u'n'));
  EXPECT_EQ(FieldText(blocks.manual[0].fax), std::u16string(kTextChars - 1, u'1'));
}

TEST(CompileRecipientsTest, ChosenPersonsThenManualThenGroupMembersInAddressBookOrder) {
  RecipientBlocks blocks =
      Book({Person(u"1", u"A"), Person(u"2", u"B"), Person(u"3", u"C"), Person(u"4", u"D")}, {Group(u"G", u"4;2;")});
  ASSERT_TRUE(MovePersonToRecipients(&blocks, 2));  // C
  AddManualRecipient(&blocks, u"M", u"9");
  ASSERT_TRUE(MoveGroupToRecipients(&blocks, 0));
  EXPECT_EQ(CountRecipients(blocks), 4);
  // "G" lists 4 before 2, but its members are taken in the order of the address book, so B comes
  // before D.
  EXPECT_EQ(Names(CompileRecipients(blocks)), (std::vector<std::u16string>{u"C", u"M", u"B", u"D"}));
}

TEST(PreviewRecipientsTest, ManualThenGroupMembersOnceThenChosenPersons) {
  RecipientBlocks blocks = Book({Person(u"1", u"A"), Person(u"2", u"B"), Person(u"3", u"C"), Person(u"4", u"D")},
                                {Group(u"G", u"4;2;"), Group(u"H", u"2;")});
  ASSERT_TRUE(MovePersonToRecipients(&blocks, 2));  // C
  AddManualRecipient(&blocks, u"M", u"9");
  ASSERT_TRUE(MoveGroupToRecipients(&blocks, 0));
  ASSERT_TRUE(MoveGroupToRecipients(&blocks, 0));
  const PreviewRecipientList list = PreviewRecipients(blocks);
  std::vector<std::u16string> names;
  for (const AddressEntry& entry : list.entries) names.push_back(NameOf(entry));
  EXPECT_EQ(names, (std::vector<std::u16string>{u"M", u"B", u"D", u"C"}));  // B in both groups: once
  // The preview puts chosen persons last, while CompileRecipients puts them first. M, B and D fill
  // indexes 0 to 2, so C, the first chosen person, is at 3.
  EXPECT_EQ(list.firstChosenPerson, 3u);
}

TEST(MovePersonTest, MovingBackAppendsToTheBookAndOutOfRangeMovesNothing) {
  RecipientBlocks blocks = Book({Person(u"1", u"A"), Person(u"2", u"B")}, {});
  ASSERT_TRUE(MovePersonToRecipients(&blocks, 0));
  EXPECT_EQ(Names(blocks.bookPersons), (std::vector<std::u16string>{u"B"}));
  ASSERT_TRUE(MovePersonToBook(&blocks, 0));
  EXPECT_EQ(Names(blocks.bookPersons), (std::vector<std::u16string>{u"B", u"A"}));
  // The chosen list is empty again, so even index 0 is out of range. In the book of two persons
  // index 2 is one past the end, and there are no groups at all. The final count shows that the
  // refused moves left the book alone.
  EXPECT_FALSE(MovePersonToBook(&blocks, 0));
  EXPECT_FALSE(MovePersonToRecipients(&blocks, 2));
  EXPECT_FALSE(MoveGroupToRecipients(&blocks, 0));
  EXPECT_EQ(blocks.bookPersons.count(), 2);
}

}  // namespace
}  // namespace fax
