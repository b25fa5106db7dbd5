#include "scanner/tanzelot/engine/strings/text_escapes.h"

#include <gtest/gtest.h>

#include <string>

namespace tanz {
namespace {

struct EscapeCase {
  std::u16string text;
  std::u16string expected;
};

TEST(ExpandTextEscapes, LineFeedsFirstThenTabs) {
  const EscapeCase kCases[] = {
      {u"one\\ntwo", u"one\ntwo"},
      {u"a\\tb", u"a\tb"},
      {u"\\n\\t\\n", u"\n\t\n"},
      {u"\\n\\n", u"\n\n"},
      {u"end\\", u"end\\"},
      {u"\\", u"\\"},
      {u"", u""},
      {u"no escapes", u"no escapes"},
      // a doubled backslash is no escape of its own: the second one pairs with n
      {u"\\\\n", u"\\\n"},
      {u"\\\\t", u"\\\t"},
      // other letters and upper case stay as written
      {u"\\r\\N\\T\\x", u"\\r\\N\\T\\x"},
      // a line feed made by the first pass does not join a later pair
      {u"\\\\nt", u"\\\nt"},
      {u"\u8868\\n\u793A", u"\u8868\n\u793A"},
      {u"\u8868n", u"\u8868n"},
  };
  for (const EscapeCase& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    std::u16string text = c.text;
    ExpandTextEscapes(&text);
    EXPECT_EQ(text, c.expected);
  }
}

}  // namespace
}  // namespace tanz
