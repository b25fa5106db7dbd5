/*
 * Drives ReadPortNames with a scripted key reader and ListedPorts with generated names, and
 * compares the resulting vectors. The reader answers each index with a name, a skip or an end, so
 * a table row can describe a key as a plain vector of entries. Reading and listing are tested
 * apart: the cut at 1000 names is checked on ListedPorts alone.
 */
#include "fax/install/core/port_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/native/fax_install/port_key_fake.h"

namespace faxinstall {
namespace {

using Names = std::vector<std::string>;

TEST(PortNames, ReadsEveryReadableNameWhole) {
  const std::string long200(200, 'L');
  // The last character differs from the rest, so a result of the right length with a wrong ending
  // fails too.
  const std::string long255 = std::string(254, 'M') + "Z";
  const struct {
    const char* name;
    Names entries;
    Names expected;
  } cases[] = {
      {"missing or empty key", {}, {}},
      {"names in enumeration order", {"IP_b", "IP_a", "FILE"}, {"IP_b", "IP_a", "FILE"}},
      {"longest key names stay whole", {long200, long255}, {long200, long255}},
      // an entry the enumeration cannot read must not hide the ones after it
      {"unreadable entry first", {kUnreadable, "IP_1", "IP_2"}, {"IP_1", "IP_2"}},
      {"unreadable entry between", {"IP_1", kUnreadable, kUnreadable, "IP_2"}, {"IP_1", "IP_2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadPortNames(FakePortKey(c.entries)), c.expected);
  }
}

TEST(PortNames, ListShowsTheFirstThousandNames) {
  const struct {
    int count;
    std::size_t listed;
  } cases[] = {{0, 0}, {1, 1}, {999, 999}, {1000, 1000}, {1001, 1000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    const Names names = NumberedPorts(c.count);
    const Names listed = ListedPorts(names);
    ASSERT_EQ(listed.size(), c.listed);
    // The sizes are asserted first because this form of std::equal takes its length from listed
    // alone. For 1001 names it compares the first 1000, which also proves that the order is kept.
    EXPECT_TRUE(std::equal(listed.begin(), listed.end(), names.begin()));
  }
}

}  // namespace
}  // namespace faxinstall
