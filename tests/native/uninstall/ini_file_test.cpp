// The script syntax as IniFile reads it, the buffer rule of GetKeyNames and GetLines,
// and GetInt.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "tests/native/uninstall/uninstall_test_support.h"
#include "uninstall/script/ini_file.h"

namespace uninstall {
namespace {

using namespace std::string_literals;

// The sections as one text: "[name]key=value|key2=|" per section.
std::string Render(const IniFile& ini) {
  std::string out;
  for (const IniSection& s : ini.Sections()) {
    out += "[" + s.name + "]";
    // A line without "=" and a line with an empty value both come out as "key=|", so the expected
    // texts cannot tell them apart.
    for (const IniKeyValue& line : s.lines) out += line.key + "=" + line.value + "|";
  }
  return out;
}

struct SyntaxCase {
  const char* name;
  bool cp932;
  // A std::string rather than a char pointer, because some cases hold a NUL and the bytes after it
  // must reach Parse.
  std::string text;
  std::string expected;
};

TEST(IniFileSyntax, ParseBuildsSectionsLineByLine) {
  const SyntaxCase cases[] = {
      {"key and value trimmed of blanks", false, "[S]\n  \nk = v \n", "[S]k=v|"},
      {"tabs stay", false, "[S]\nk\t=\tv\n", "[S]k\t=\tv|"},
      {"leading blank makes a comment", false, "[S]\n a=b\nc=d\n", "[S]c=d|"},
      {"semicolon line is a comment", false, "[S]\n;a=b\n", "[S]"},
      {"semicolon cuts the line", false, "[S]\na.dll ; old\nb=c;d\n", "[S]a.dll=|b=c|"},
      {"only the first = splits", false, "[S]\na=b=c\n", "[S]a=b=c|"},
      {"empty key still a line", false, "[S]\n=v\n", "[S]=v|"},
      {"lines before the first section skipped", false, "a=b\n[S]\nc\n", "[S]c=|"},
      {"bracket without close skipped", false, "[S]\na\n[T\nb\n", "[S]a=|b=|"},
      {"name up to the first close, not trimmed", false, "[ S ]x]\na\n", "[ S ]a=|"},
      {"same name twice stays two sections", false, "[S]\na\n[s]\nb\n", "[S]a=|[s]b=|"},
      {"CR LF runs end one line", false, "[S]\r\n\r\n\ra\r\rb", "[S]a=|b=|"},
      {"no final newline", false, "[S]\nlast=1", "[S]last=1|"},
      {"NUL ends its line only", false, "[S]\na=1\0junk\nb=2\n"s, "[S]a=1|b=2|"},
      {"NUL first on a line", false, "[S]\n\0a=1\nb=2"s, "[S]b=2|"},
      {"NUL in a section line", false, "[S\0]\n[T]\nb\n"s, "[T]b=|"},
      // 0x81 0x5D is one character whose trail byte is "]".
      {"trail byte is no close bracket", true, "[\x81\x5Dx]\na\n", "[\x81\x5Dx]a=|"},
      {"same bytes in a single-byte code page", false, "[\x81\x5Dx]\na\n", "[\x81]a=|"},
  };
  for (const SyntaxCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Set for one case at a time and before Parse, because the last two cases feed the same bytes
    // and expect different names: 0x5D closes the section name unless 0x81 before it counts as a
    // lead byte.
    test::ScopedLeadByteTest lead(c.cp932 ? &test::Cp932LeadByte : nullptr);
    IniFile ini;
    ini.Parse(c.text);
    EXPECT_EQ(Render(ini), c.expected);
  }
}

TEST(IniFileSyntax, TextsLongerThanAFieldAreCutAtItsWidth) {
  IniFile ini;
  // The "=" stands behind 300 key characters, yet the value is still found. So the line is split
  // first and each part cut afterwards; cutting the whole line first would lose the value.
  ini.Parse("[" + std::string(300, 's') + "]\n" + std::string(300, 'k') + "=" + std::string(300, 'v') + "\n");
  // Stops the test here if the count is wrong, since indexing an empty list below would be
  // undefined.
  ASSERT_EQ(ini.Sections().size(), 1u);
  EXPECT_EQ(ini.Sections()[0].name.size(), kTextMax);
  ASSERT_EQ(ini.Sections()[0].lines.size(), 1u);
  EXPECT_EQ(ini.Sections()[0].lines[0].key.size(), kTextMax);
  EXPECT_EQ(ini.Sections()[0].lines[0].value.size(), kTextMax);
}

TEST(IniFileLoad, ReadsOnlyAReadableNonEmptyFileIntoAnEmptyObject) {
  test::MemoryFiles files;
  files.Add("a.unq", "[S]\na=1");
  files.Add("empty.unq", "");
  const FileReader read = files.Readers().readFile;

  IniFile missing;
  EXPECT_FALSE(missing.Load("none.unq", read));
  IniFile empty;
  EXPECT_FALSE(empty.Load("empty.unq", read));
  EXPECT_TRUE(empty.Sections().empty());

  IniFile ini;
  ASSERT_TRUE(ini.Load("a.unq", read));
  EXPECT_EQ(ini.Path(), "a.unq");
  EXPECT_EQ(ini.GetInt("S", "a", 0), 1);
  files.Add("b.unq", "[T]\nb=2");
  // The object already holds a.unq, so a second load is refused and the sections read first stay
  // as they were.
  EXPECT_FALSE(ini.Load("b.unq", read));
  EXPECT_EQ(Render(ini), "[S]a=1|");
}

struct ListCase {
  const char* name;
  bool keys;  // GetKeyNames, else GetLines
  const char* section;
  std::size_t size;
  int result;
  std::string written;  // the bytes up to and including the list's final NUL
};

// The result adds up each line's length plus its NUL, and turns negative when the list was cut
// short. The final NUL needs one byte more. With size 7, "ab" takes 3 bytes and leaves 4; "c=d"
// needs those 4 and the final NUL a fifth, so it is dropped and the result is -7. With size 8 both
// fit.
TEST(IniFileLists, BufferRuleTakesLinesWhileTheyFitAndCountsThemAll) {
  IniFile ini;
  ini.Parse("[S]\nab\nc=d\n[Empty]\n[S]\nother\n");
  // GetLines: "ab" (3) and "c=d" (4), total 7; GetKeyNames: "ab" (3) and "c" (2), total 5.
  const ListCase cases[] = {
      {"lines fit with room", false, "S", 20, 7, "ab\0c=d\0\0"s},
      {"lines fit exactly", false, "S", 8, 7, "ab\0c=d\0\0"s},
      {"one byte short drops the last line", false, "S", 7, -7, "ab\0\0"s},
      {"first line does not fit", false, "S", 3, -7, "\0"s},
      {"keys fit exactly", true, "S", 6, 5, "ab\0c\0\0"s},
      {"keys one byte short", true, "S", 5, -5, "ab\0\0"s},
      {"missing section", false, "None", 20, 0, "\0"s},
      {"section without lines", true, "Empty", 20, 0, "\0"s},
      {"case-insensitive first section", true, "s", 20, 5, "ab\0c\0\0"s},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.name);
    constexpr char kGuard = '\x7F';
    char buffer[32];
    // Fills the buffer with a byte that occurs in none of the expected lists, so a write past the
    // given size shows up.
    std::memset(buffer, kGuard, sizeof buffer);
    const int result = c.keys ? ini.GetKeyNames(c.section, buffer, c.size) : ini.GetLines(c.section, buffer, c.size);
    EXPECT_EQ(result, c.result);
    // Compares by length, because the lists hold NULs that would end a plain C string comparison
    // early.
    EXPECT_EQ(std::string(buffer, c.written.size()), c.written);
    // The real buffer is larger than the size passed in, so an overrun lands here and is caught
    // without damaging the stack.
    for (std::size_t i = c.size; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], kGuard) << "byte " << i;
  }
}

TEST(IniFileLists, ZeroSizedBufferIsNotTouched) {
  IniFile ini;
  ini.Parse("[S]\na\n");
  char guard = '\x7F';
  // "a" and its NUL make 2, negative because nothing fits. With no room at all, even the final NUL
  // is left out.
  EXPECT_EQ(ini.GetLines("S", &guard, 0), -2);
  EXPECT_EQ(guard, '\x7F');
}

struct IntCase {
  const char* name;
  const char* section;
  const char* key;
  int expected;
};

// The default of -1 separates two outcomes that are easy to confuse: "abc" is a value without
// digits and converts to 0, while an empty value or a missing key gives the default. Numbers too
// large for an int stop at INT_MAX or INT_MIN instead of wrapping.
TEST(IniFileGetInt, ConvertsTheFirstMatchingValueOrGivesTheDefault) {
  IniFile ini;
  ini.Parse(
      "[N]\nplain=12\nblanks=   7\nneg=-3\nplus=+4\ntail=12abc\nword=abc\nempty=\nbig=99999999999\n"
      "small=-99999999999\ntwice=1\nTWICE=2\n");
  const IntCase cases[] = {
      {"plain", "N", "plain", 12},       {"leading blanks", "N", "blanks", 7},
      {"negative", "N", "neg", -3},      {"plus sign", "N", "plus", 4},
      {"digits then text", "N", "tail", 12}, {"no digits", "N", "word", 0},
      {"empty value", "N", "empty", -1}, {"missing key", "N", "none", -1},
      {"missing section", "X", "plain", -1}, {"empty key name", "N", "", -1},
      {"empty section name", "", "plain", -1}, {"too big", "N", "big", INT_MAX},
      {"too small", "N", "small", INT_MIN}, {"first of equal keys", "n", "Twice", 1},
  };
  for (const IntCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ini.GetInt(c.section, c.key, -1), c.expected);
  }
}

TEST(IniFileLookup, KeyCountAndFindSectionTakeTheFirstSectionOfTheName) {
  IniFile ini;
  ini.Parse("[A]\nx\ny\n[a]\nz\n");
  // [A] has two lines and [a] one. The answer 2 shows that the sections are not merged, which
  // would give 3, and that the later one does not replace the first.
  EXPECT_EQ(ini.KeyCount("a"), 2);
  EXPECT_EQ(ini.KeyCount(""), 0);
  EXPECT_EQ(ini.KeyCount("B"), 0);
  const IniSection* found = ini.FindSection("A");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->name, "A");
  EXPECT_EQ(ini.FindSection("B"), nullptr);
}

}  // namespace
}  // namespace uninstall
