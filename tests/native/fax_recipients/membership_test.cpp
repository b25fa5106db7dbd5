// Who belongs to a group: ";" + list contains ";" + key + ";".
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fax/recipients/membership.h"
#include "fax_test_records.h"

namespace fax {
namespace {

struct Case {
  const char* name;
  std::u16string key;
  std::u16string list;
  bool member;
};

const Case kCases[] = {
    {"exact_entry_after_longer_one", u"1", u"11;1;", true},
    {"first_entry", u"12", u"12;7;30;", true},
    {"prefix_and_suffix_of_others", u"1", u"11;21;", false},
    {"case_sensitive", u"a", u"A;", false},
    {"last_entry_without_semicolon_is_not_listed", u"7", u"12;7", false},
    // a keyless entry (every manual recipient) belongs to no group
    {"empty_key_with_empty_entry", u"", u";;", false},
    {"empty_key_list_starting_with_semicolon", u"", u";1;", false},
};

class MembershipTest : public testing::TestWithParam<Case> {};

TEST_P(MembershipTest, KeyInList) {
  const Case& c = GetParam();
  EXPECT_EQ(IsMember(test::Person(c.key, u"P"), test::Group(u"G", c.list)), c.member);
}

INSTANTIATE_TEST_SUITE_P(Lists, MembershipTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

// A member list filled to its last character by an outside writer is read only to its
// width: the group lies at the end of a heap block, so a read past it is reported.
TEST(MembershipBoundsTest, UnterminatedListOf200CharactersIsReadToItsWidth) {
  auto group = std::make_unique<GroupEntry>();
  for (int i = 0; i < kMemberListChars; i += 2) {
    group->members[i] = u'5';
    group->members[i + 1] = u';';
  }
  EXPECT_TRUE(IsMember(test::Person(u"5", u"P"), *group));
  EXPECT_FALSE(IsMember(test::Person(u"6", u"P"), *group));
}

// A key filled to its width (no NUL) is the eight characters, not eight characters
// followed by the name.
TEST(MembershipBoundsTest, UnterminatedKeyIsReadToItsWidth) {
  AddressEntry person = test::Person(u"", u"9");
  for (char16_t& c : person.key) c = u'7';
  EXPECT_TRUE(IsMember(person, test::Group(u"G", u"77777777;")));
}

}  // namespace
}  // namespace fax
