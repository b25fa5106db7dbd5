#include "fax/install/core/tmp_dep_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace faxinstall {
namespace {

using Names = std::vector<std::string>;

std::string ManyNames(int count) {
  std::string value;
  for (int i = 0; i < count; ++i) value += "n" + std::to_string(i) + ",";
  return value;
}

// A value of exactly 1023 characters (one full INI read) ending in `last`.
std::string FullReadEndingWith(const std::string& last) {
  const std::string head = "a.tmp,";
  return head + std::string(1023 - head.size() - last.size() - 1, ',') + "," + last;
}

TEST(TmpDepFiles, KeepsOnlyPlainNamesThatFit) {
  const std::string name19(19, 'x');
  const std::string name20(20, 'y');
  const struct {
    const char* name;
    std::string value;
    Names expected;
  } cases[] = {
      {"consecutive commas", "a.tmp,,b.tmp", {"a.tmp", "b.tmp"}},
      {"outer commas", ",a.tmp,", {"a.tmp"}},
      {"empty", "", {}},
      // a name with a path part deletes outside the source folder
      {"traversal", "a.tmp,..\\out.txt,sub\\c.tmp,../x,C:y,d:\\z,.,..,b.tmp", {"a.tmp", "b.tmp"}},
      // a cut name would delete another file
      {"19 and 20 characters", name19 + "," + name20, {name19}},
      {"full read drops its last name", FullReadEndingWith("cut.tm"), {"a.tmp"}},
      {"full read ending in a comma keeps all", "a.tmp," + std::string(1011, ',') + "b.tmp,", {"a.tmp", "b.tmp"}},
      {"one name filling the read", std::string(1023, 'q'), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DeletableTempNames(c.value), c.expected);
  }
}

TEST(TmpDepFiles, TakesAtMostTheFirstHundredNames) {
  const Names names = DeletableTempNames(ManyNames(101));
  ASSERT_EQ(names.size(), 100u);
  EXPECT_EQ(names.back(), "n99");
  // Skipped names count among the hundred: the list is cut where the value is, not
  // where the names that qualify are.
  const Names afterUnsafe = DeletableTempNames("..\\x," + ManyNames(100));
  ASSERT_EQ(afterUnsafe.size(), 99u);
  EXPECT_EQ(afterUnsafe.back(), "n98");
}

}  // namespace
}  // namespace faxinstall
