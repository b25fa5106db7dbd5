// The text helpers in single-byte and in code page 932, where a trail byte may equal
// "\", "[" or "]" ("表" is 0x95 0x5C) and must never be taken for one.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/native/uninstall/uninstall_test_support.h"
#include "uninstall/text/ansi_text.h"

namespace uninstall {
namespace {

using test::Cp932LeadByte;
using test::ScopedLeadByteTest;

constexpr char kHyo[] = "\x95\x5C";  // one double-byte character whose trail byte is "\"

struct BackslashCase {
  const char* name;
  bool cp932;
  std::string text;
  std::string expected;
};

// The last two rows use the same bytes and differ only in the code page. Under 932, 0x95 0x5C is
// one character, so a backslash is still due and the text ends in 0x95 0x5C 0x5C. In a single-byte
// code page the 0x5C is itself the closing backslash, and nothing is added.
TEST(AnsiText, AddBackslashAppendsOnlyWhenTheLastCharacterIsNotABackslash) {
  const BackslashCase cases[] = {
      {"empty stays empty", false, "", ""},
      {"directory gets one", false, "C:\\dir", "C:\\dir\\"},
      {"directory with one keeps it", false, "C:\\dir\\", "C:\\dir\\"},
      {"double-byte last character", true, std::string("C:\\") + kHyo, std::string("C:\\") + kHyo + "\\"},
      {"double-byte then backslash", true, std::string("C:\\") + kHyo + "\\", std::string("C:\\") + kHyo + "\\"},
      {"same bytes in a single-byte code page", false, std::string("C:\\") + kHyo, std::string("C:\\") + kHyo},
  };
  for (const BackslashCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedLeadByteTest lead(c.cp932 ? &Cp932LeadByte : nullptr);
    std::string text = c.text;
    AddBackslash(text);
    EXPECT_EQ(text, c.expected);
  }
}

struct CompareCase {
  const char* name;
  bool cp932;
  std::string a;
  std::string b;
  // Compared exactly below, so CompareTexts has to return -1, 0 or 1 and not just a number of the
  // right sign.
  int expected;  // sign of CompareTexts
};

// The high-byte row pins unsigned comparison: 0xE0 is 224 and sorts after "a" (97), while as a
// signed char it would be -32 and sort before it.
TEST(AnsiText, ComparisonFoldsSingleByteLettersOnly) {
  const CompareCase cases[] = {
      {"letters differ in case", false, "Driver A.dll", "DRIVER a.DLL", 0},
      {"different letters", false, "abc", "abd", -1},
      {"prefix is less", false, "ab", "abc", -1},
      {"high bytes compare unsigned", false, "\xE0", "a", 1},
      // 0x95 0x5A and 0x95 0x7A are two different characters: their trail bytes are not letters.
      {"trail bytes Z and z stay distinct", true, "\x95\x5A", "\x95\x7A", -1},
      {"letters after a double-byte character fold", true, "\x95\x5Ax", "\x95\x5AX", 0},
  };
  for (const CompareCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedLeadByteTest lead(c.cp932 ? &Cp932LeadByte : nullptr);
    EXPECT_EQ(CompareTexts(c.a, c.b), c.expected);
    // Swapping the arguments must flip the sign, or an ordering built on the comparison would be
    // inconsistent.
    EXPECT_EQ(CompareTexts(c.b, c.a), -c.expected);
    // TextsEqual and TextLess must agree with CompareTexts in each row, so texts that differ only
    // in letter case are equal and neither is less.
    EXPECT_EQ(TextsEqual(c.a, c.b), c.expected == 0);
    EXPECT_EQ(TextLess(c.a, c.b), c.expected < 0);
  }
}

struct SplitCase {
  const char* name;
  bool cp932;
  bool unquoted;
  std::string text;
  char at;
  std::string head;
  // nullopt means the character was not found; an empty string means it was found as the last
  // character. Callers can tell "abc" from "abc," only by this.
  std::optional<std::string> rest;
};

TEST(AnsiText, SplitCutsAtTheFirstWholeCharacter) {
  const SplitCase cases[] = {
      {"first comma", false, false, "a,b,c", ',', "a", "b,c"},
      {"absent leaves the text", false, false, "abc", ',', "abc", std::nullopt},
      {"at the end gives an empty rest", false, false, "abc,", ',', "abc", ""},
      {"quoted comma counts for SplitAt", false, false, "\"a,b\",c", ',', "\"a", "b\",c"},
      {"quoted comma does not count unquoted", false, true, "\"a,b\",c", ',', "\"a,b\"", "c"},
      {"unbalanced quote hides the rest", false, true, "\"a,b", ',', "\"a,b", std::nullopt},
      {"trail byte is no backslash", true, false, std::string("x") + kHyo + "\\y", '\\', std::string("x") + kHyo, "y"},
      {"trail byte is no bracket", true, false, "\x81]x]", ']', "\x81]x", ""},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedLeadByteTest lead(c.cp932 ? &Cp932LeadByte : nullptr);
    // The split shortens its argument to the head and returns the tail, so it works on a copy and
    // both halves are checked.
    std::string text = c.text;
    const std::optional<std::string> rest = c.unquoted ? SplitAtUnquoted(text, c.at) : SplitAt(text, c.at);
    EXPECT_EQ(text, c.head);
    EXPECT_EQ(rest, c.rest);
  }
}

// The position moves past each string and its NUL, so the second call starts at "two". The empty
// string after it ends the list, and "guard" behind that must not be returned.
TEST(AnsiText, NextListStringWalksADoubleNulList) {
  const char list[] = "one\0two\0\0guard";
  std::size_t pos = 0;
  EXPECT_EQ(NextListString(list, sizeof list, &pos), std::optional<std::string>("one"));
  EXPECT_EQ(NextListString(list, sizeof list, &pos), std::optional<std::string>("two"));
  EXPECT_EQ(NextListString(list, sizeof list, &pos), std::nullopt);
  // A list without its final NUL ends at the buffer's size.
  const char cut[] = {'a', 'b'};
  // The position belongs to one buffer and has to go back to 0 before another is walked.
  pos = 0;
  EXPECT_EQ(NextListString(cut, sizeof cut, &pos), std::optional<std::string>("ab"));
  EXPECT_EQ(NextListString(cut, sizeof cut, &pos), std::nullopt);
}

TEST(AnsiText, TrimCharRemovesRunsAtBothEndsButNoTrailByte) {
  std::string quoted = "\"\"name\"";
  TrimChar(quoted, '"');
  EXPECT_EQ(quoted, "name");
  std::string only = "\"\"";
  TrimChar(only, '"');
  EXPECT_EQ(only, "");
  ScopedLeadByteTest lead(&Cp932LeadByte);
  // The bytes are 0x5C 0x95 0x5C. Only the first is a backslash; trimming the end bytewise would
  // leave a lone lead byte 0x95.
  std::string dir = std::string("\\") + kHyo;
  TrimChar(dir, '\\');
  EXPECT_EQ(dir, kHyo);
}

TEST(AnsiText, CopiesAreCutAtTheTextWidthOnAWholeCharacter) {
  // One byte short of the limit, so of "bc" only "b" fits and the size ends at exactly kTextMax.
  std::string text(kTextMax - 1, 'a');
  AppendText(text, "bc");
  EXPECT_EQ(text.size(), kTextMax);
  EXPECT_EQ(text.back(), 'b');

  ScopedLeadByteTest lead(&Cp932LeadByte);
  std::string wide(kTextMax - 1, 'a');
  AppendText(wide, kHyo);  // would end in a lone lead byte: the character is left out whole
  EXPECT_EQ(wide, std::string(kTextMax - 1, 'a'));

  std::string target = "old";
  CopyOrEmpty(target, "");
  EXPECT_TRUE(IsEmptyText(target));
  // Appending an empty text must leave the target as it is, here still empty after the copy
  // replaced "old".
  AppendIfNotEmpty(target, "");
  EXPECT_EQ(TextLength(target), 0u);
  AppendIfNotEmpty(target, "x");
  EXPECT_EQ(target, "x");
}

}  // namespace
}  // namespace uninstall
