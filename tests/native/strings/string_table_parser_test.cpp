/*
 * Runs whole string-table files, given as byte strings, through ParseStringTableFile and compares
 * the entries and the notes with hand-written results. ParseCases builds the table, and one
 * parameterized test walks it, turning the parser's entries into Pairs so that gtest can compare
 * and print them. The file's two halves look at different things: the table pins exact output,
 * while the last test feeds cut-off input and checks just what must hold for every length. Line
 * numbers in the expected notes count from 1, and comments and blank lines count too.
 */
#include "scanner/tanzelot/engine/strings/string_table_parser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace tanz {

// Stands outside the unnamed namespace because std::vector's comparison finds it by
// argument-dependent lookup, which searches the namespace of SkippedLine. Moved further in, it
// would no longer be found from there.
bool operator==(const SkippedLine& a, const SkippedLine& b) {
  return a.lineNumber == b.lineNumber && a.reason == b.reason;
}
// gtest finds this by the same lookup. A reason other than kTooLong prints as "no '='", so a new
// enumerator needs its own branch here.
void PrintTo(const SkippedLine& line, std::ostream* os) {
  *os << "{line " << line.lineNumber << ", "
      << (line.reason == SkippedLineReason::kTooLong ? "too long" : "no '='") << "}";
}

namespace {

using namespace std::string_literals;

// Holds the two fields of a StringTableEntry that the cases compare.
struct Pair {
  std::u16string key;
  std::u16string text;
  bool operator==(const Pair& other) const { return key == other.key && text == other.text; }
};
void PrintTo(const Pair& pair, std::ostream* os) {
  *os << "{" << testing::PrintToString(pair.key) << ", " << testing::PrintToString(pair.text) << "}";
}

constexpr SkippedLineReason kTooLong = SkippedLineReason::kTooLong;
constexpr SkippedLineReason kNoSeparator = SkippedLineReason::kNoSeparator;

// The cases fill this by position, so the order of the fields matters. A case that stops after
// entries expects no skipped lines, no repairs, no end marker and no signature.
struct ParseCase {
  const char* name;
  std::string file;
  std::vector<Pair> entries;
  std::vector<SkippedLine> skipped = {};
  std::vector<int> repairedLines = {};
  bool endMarkerSeen = false;
  bool byteOrderMarkSkipped = false;
};

// "KEY=" followed by filler up to lineBytes bytes in all.
std::string LineOfLength(const std::string& key, std::size_t lineBytes) {
  std::string line = key + "=";
  // lineBytes must be at least key.size() + 1, or the unsigned subtraction wraps and append
  // throws. LineOfLength("K", 5) gives "K=xxx"; the line end is not counted.
  line.append(lineBytes - line.size(), 'x');
  return line;
}
// The text of a "K=" line of kMax bytes is Filler(kMax - 2), as key and separator take two bytes.
std::u16string Filler(std::size_t count) { return std::u16string(count, u'x'); }

std::vector<ParseCase> ParseCases() {
  // The limit is on the line without its line end: kMax bytes followed by "\r\n" are kept, kMax +
  // 1 bytes are skipped and noted.
  const std::size_t kMax = kMaxStringTableLineBytes;
  // Text holding a NUL needs the s suffix on both sides, since a string built from a plain literal
  // stops at the first NUL. Repaired lines still yield an entry: the cut sequence E8 A1 becomes
  // one U+FFFD, the surrogate ED A0 80 becomes three, and the line is listed once either way.
  return {
      // the format
      {"Plain", "STR_A=Hello\nSTR_B=World\n", {{u"STR_A", u"Hello"}, {u"STR_B", u"World"}}},
      {"EscapeLineFeed", "STR_A=one\\ntwo\n", {{u"STR_A", u"one\ntwo"}}},
      {"EscapeTab", "STR_A=a\\tb\n", {{u"STR_A", u"a\tb"}}},
      {"EscapeInKeyStays", "K\\n=v\n", {{u"K\\n", u"v"}}},
      {"SplitAtFirstEquals", "STR_B=x=y\n", {{u"STR_B", u"x=y"}}},
      {"BlankBeforeEqualsKept", "STR_C =v\n", {{u"STR_C ", u"v"}}},
      {"BlanksAfterEqualsKept", "STR_D= v \n", {{u"STR_D", u" v "}}},
      {"EmptyText", "STR_E=\n", {{u"STR_E", u""}}},
      {"EmptyKey", "=v\n", {{u"", u"v"}}},
      {"LineWithoutEqualsIgnored", "STR_A=1\nno separator\nSTR_B=2\n",
       {{u"STR_A", u"1"}, {u"STR_B", u"2"}}, {{2, kNoSeparator}}},
      {"BlankLinesIgnoredQuietly", "\n\r\nSTR_A=1\n\n", {{u"STR_A", u"1"}}},
      {"DuplicateKeysKeptInFileOrder", "K=first\nK=second\n", {{u"K", u"first"}, {u"K", u"second"}}},
      {"Comment", ";STR_A=1\nSTR_B=2\n", {{u"STR_B", u"2"}}},
      {"CommentOnlyInFirstColumn", " ;STR_A=1\n", {{u" ;STR_A", u"1"}}},
      {"BracketEndsTable", "STR_A=1\n[more]\nSTR_B=2\n", {{u"STR_A", u"1"}}, {}, {}, true},
      {"BracketOnlyInFirstColumn", "STR_A=[1]\n", {{u"STR_A", u"[1]"}}},
      {"EmptyFile", "", {}},
      {"UnicodeText", "STR_JP=\xE8\xA1\xA8\\n\xE7\xA4\xBA\n", {{u"STR_JP", u"\u8868\n\u793A"}}},
      {"UnicodeTextEndingInN", "STR_JP=\xE8\xA1\xA8n\n", {{u"STR_JP", u"\u8868n"}}},
      {"UnicodeKey", "STR_\xE8\xA1\xA8=x\n", {{u"STR_\u8868", u"x"}}},
      {"NulByteKept", "STR_A=x\0y\n"s, {{u"STR_A", u"x\u0000y"s}}},
      // last line without a line feed
      {"LastLineWithoutLineFeed", "STR_A=1\nSTR_B=2", {{u"STR_A", u"1"}, {u"STR_B", u"2"}}},
      {"OnlyLineWithoutLineFeed", "STR_A=1", {{u"STR_A", u"1"}}},
      {"LastLineWithoutLineFeedEscaped", "STR_A=a\\n", {{u"STR_A", u"a\n"}}},
      // CRLF line ends
      {"CrLf", "STR_A=1\r\nSTR_B=2\r\n", {{u"STR_A", u"1"}, {u"STR_B", u"2"}}},
      {"CrLfLastLineWithoutLineFeed", "STR_A=1\r\nSTR_B=2\r", {{u"STR_A", u"1"}, {u"STR_B", u"2"}}},
      {"InnerCarriageReturnKept", "STR_A=x\ry\n", {{u"STR_A", u"x\ry"}}},
      {"OnlyOneCarriageReturnIsLineEnd", "STR_A=x\r\r\n", {{u"STR_A", u"x\r"}}},
      {"CrLfCommentAndEnd", ";c\r\nSTR_A=1\r\n[x]\r\nSTR_B=2\r\n", {{u"STR_A", u"1"}}, {}, {}, true},
      // long lines
      {"LongestLineKept", LineOfLength("K", kMax) + "\nSTR_B=2\n",
       {{u"K", Filler(kMax - 2)}, {u"STR_B", u"2"}}},
      {"LongestLineKeptWithCrLf", LineOfLength("K", kMax) + "\r\n", {{u"K", Filler(kMax - 2)}}},
      {"LongestLineKeptWithoutLineFeed", "A=1\n" + LineOfLength("K", kMax),
       {{u"A", u"1"}, {u"K", Filler(kMax - 2)}}},
      {"TooLongLineSkippedWhole", "A=1\n" + LineOfLength("K", kMax + 1) + "\nSTR_B=2\n",
       {{u"A", u"1"}, {u"STR_B", u"2"}}, {{2, kTooLong}}},
      {"TooLongLineSkippedWithCrLf", LineOfLength("K", kMax + 1) + "\r\nSTR_B=2\r\n",
       {{u"STR_B", u"2"}}, {{1, kTooLong}}},
      {"VeryLongLineSkippedWhole", LineOfLength("K", 5 * kMax) + "=" + "\nSTR_B=2\n",
       {{u"STR_B", u"2"}}, {{1, kTooLong}}},
      {"TooLongLastLineWithoutLineFeed", "A=1\n" + LineOfLength("K", kMax + 1),
       {{u"A", u"1"}}, {{2, kTooLong}}},
      {"LongCommentIsAComment", ";" + std::string(2 * kMax, 'c') + "\nA=1\n", {{u"A", u"1"}}},
      // invalid UTF-8 is repaired, not dropped
      {"InvalidByteRepaired", "STR_A=\xC3(x\nSTR_B=2\n", {{u"STR_A", u"\uFFFD(x"}, {u"STR_B", u"2"}},
       {}, {1}},
      {"InvalidKeyRepaired", "STR_\xFF=v\n", {{u"STR_\uFFFD", u"v"}}, {}, {1}},
      {"SurrogateRepaired", "A=1\nSTR_A=\xED\xA0\x80\n", {{u"A", u"1"}, {u"STR_A", u"\uFFFD\uFFFD\uFFFD"}},
       {}, {2}},
      {"TruncatedAtEndOfFileRepaired", "STR_A=\xE8\xA1", {{u"STR_A", u"\uFFFD"}}, {}, {1}},
      {"TruncatedBeforeLineFeedRepaired", "STR_A=\xE8\xA1\nSTR_B=2\n",
       {{u"STR_A", u"\uFFFD"}, {u"STR_B", u"2"}}, {}, {1}},
      // UTF-8 signature
      {"SignatureSkipped", "\xEF\xBB\xBFSTR_A=1\n", {{u"STR_A", u"1"}}, {}, {}, false, true},
      {"SignatureThenComment", "\xEF\xBB\xBF;c=1\nSTR_A=2\n", {{u"STR_A", u"2"}}, {}, {}, false, true},
      {"SignatureOnlyAtStart", "A=1\n\xEF\xBB\xBFSTR_B=2\n", {{u"A", u"1"}, {u"\uFEFFSTR_B", u"2"}}},
  };
}

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class ParseStringTableFileTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseStringTableFileTest, ProducesEntriesAndNotes) {
  const ParseCase& c = GetParam();
  StringTableParseResult result = ParseStringTableFile(c.file);
  std::vector<Pair> entries;
  // Vector equality checks order and count as well, so a dropped duplicate key or a reordered
  // entry fails the case.
  for (const StringTableEntry& entry : result.entries) entries.push_back({entry.key, entry.text});
  EXPECT_EQ(entries, c.entries);
  EXPECT_EQ(result.notes.skipped, c.skipped);
  EXPECT_EQ(result.notes.repairedLines, c.repairedLines);
  EXPECT_EQ(result.notes.endMarkerSeen, c.endMarkerSeen);
  EXPECT_EQ(result.notes.byteOrderMarkSkipped, c.byteOrderMarkSkipped);
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Strings, ParseStringTableFileTest, ::testing::ValuesIn(ParseCases()),
                         [](const ::testing::TestParamInfo<ParseCase>& param) { return std::string(param.param.name); });

// Files cut at every byte, each in a heap block of exactly its size, so that the
// address sanitizer catches any read past the end.
TEST(ParseStringTableFile, EveryCutOfAFileStaysInsideTheInput) {
  // The cuts fall inside the signature, inside the three-byte character, between the backslash and
  // its n, and between CR and LF. No terminator is copied, so a parser that looked for one would
  // leave the block.
  const std::string file = "\xEF\xBB\xBF;c\r\nSTR_A=\xE8\xA1\xA8\\n\r\nSTR_B=x=y\nnone\n[end]\n";
  for (std::size_t length = 0; length <= file.size(); ++length) {
    SCOPED_TRACE(length);
    std::unique_ptr<char[]> exact(new char[length == 0 ? 1 : length]);
    std::memcpy(exact.get(), file.data(), length);
    StringTableParseResult result = ParseStringTableFile(std::string_view(exact.get(), length));
    // An upper bound, because a cut before the first '=' leaves no entry; "none" has no separator
    // and adds nothing.
    EXPECT_LE(result.entries.size(), 2u);
    for (const StringTableEntry& entry : result.entries) {
      EXPECT_EQ(entry.key.find(u'='), std::u16string::npos);
      // A cut right after the CR of the STR_A line makes that CR the last byte of the input, and
      // it must still be taken off. The empty test comes first because back() on an empty string
      // is undefined.
      EXPECT_TRUE(entry.text.empty() || entry.text.back() != u'\r');
    }
  }
}

}  // namespace
}  // namespace tanz
