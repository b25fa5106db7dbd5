#include "common/text/checked_format.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  const char* label;
  const char* format;
  std::initializer_list<std::string_view> args;
  const char* expected;
};

TEST(FormatChecked, FillsOnlySuppliedStringConversions) {
  const Case kCases[] = {
      // well-formed texts
      {"one string", "Device %s is not supported.", {"X30"}, "Device X30 is not supported."},
      {"percent escape", "100%% done for %s", {"a"}, "100% done for a"},
      {"no conversion", "plain", {"unused"}, "plain"},
      // damaged texts must never read past the arguments
      {"more conversions than arguments", "%s and %s", {"a"}, "a and %s"},
      {"wrong kind", "code %d for %s", {"a"}, "code %d for a"},
      {"pointer conversion", "%p%n%x", {"a"}, "%p%n%x"},
      {"width flag", "%10s", {"a"}, "%10s"},
      {"trailing percent", "50%", {"a"}, "50%"},
      {"no arguments", "%s", {}, "%s"},
      {"empty text", "", {"a"}, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(tanz::FormatChecked(c.format, c.args), c.expected);
  }
}

TEST(FormatChecked, ArgumentTextIsNotReinterpreted) {
  EXPECT_EQ(tanz::FormatChecked("[%s]", {"%s%d%%"}), "[%s%d%%]");
}

}  // namespace
