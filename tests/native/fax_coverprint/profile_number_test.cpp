// Numbers of the template file read as the private-profile calls read them, with the
// sign kept (negative line ends are measured from the far edge).
#include "fax/coverprint/profile_number.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace fax {
namespace {

TEST(ProfileNumber, LeadingDigitsWithTheirSign) {
  struct Case {
    std::u16string text;
    int value;
  } const kCases[] = {
      {u"15", 15},           {u"-15", -15},        {u"+7", 7},       {u"  42", 42},   {u"\t-3", -3},
      {u"12abc", 12},        {u"abc", 0},          {u"", 0},         {u"-", 0},       {u"- 5", 0},
      {u"2147483647", INT_MAX}, {u"2147483648", INT_MAX}, {u"-2147483648", INT_MIN},
      {u"-99999999999999999999", INT_MIN}, {u"99999999999999999999", INT_MAX},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    EXPECT_EQ(ProfileNumber(c.text), c.value);
  }
}

}  // namespace
}  // namespace fax
