// The command-line options of the uninstaller and the two command tails WinMain checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "uninstall/startup/option_list.h"

namespace uninstall {
namespace {

using Values = std::vector<std::string>;

// Runs command lines through OptionList::Parse and asks the result, by option name, whether an
// option is present and which values it carries. Each table row checks both answers on one parse,
// so a name found without values stays distinct from a name not found. The later tests pin the
// size limits of the value buffer, the text width and the whole line. The last test leaves the
// parser aside and compares command tails as whole strings.
struct ValuesCase {
  const char* label;
  const char* commandLine;
  const char* option;
  bool present;
  Values values;
};

// Names match in any letter case and repeats add up: "/PRN:a /PRN /prn:b,c" asked for "PRN" gives
// a, b, c, the bare "/PRN" adding nothing.
const ValuesCase kValuesCases[] = {
    // quoting
    {"quoted value keeps its space and comma", "C:\\x\\drvremove.exe /MFG:norvel,\"NORVEL TASCOMI, a\" /NOPICK", "MFG",
     true, {"norvel", "NORVEL TASCOMI, a"}},
    {"a switch after a quoted value", "C:\\x\\drvremove.exe /MFG:norvel,\"NORVEL TASCOMI, a\" /NOPICK", "nopick", true,
     {}},
    {"quoted colon is not the name's end", "/\"P:Q\":v", "\"P:Q\"", true, {"v"}},
    // separators and prefixes
    {"dash prefix; a following word is its own token", "prog -PRN:Model A", "PRN", true, {"Model"}},
    {"the word after it is no option", "prog -PRN:Model A", "A", false, {}},
    {"values of repeated options, in order", "/PRN:a /PRN /prn:b,c", "PRN", true, {"a", "b", "c"}},
    {"empty values name nothing", "/MFG:,\"\",x", "MFG", true, {"x"}},
    {"tabs separate tokens", "prog\t/UNTEMBX\t/PRN:x", "UNTEMBX", true, {}},
    {"the program path is not an option", "\"C:\\Program Files\\drvremove.exe\"", "Program", false, {}},
    {"nothing", "", "MFG", false, {}},
};

TEST(OptionList, ParsesNamesAndValues) {
  for (const ValuesCase& c : kValuesCases) {
    SCOPED_TRACE(c.label);
    const OptionList options = OptionList::Parse(c.commandLine);
    EXPECT_EQ(options.HasOption(c.option), c.present);
    const auto values = options.Values(c.option, kOptionValuesBuffer);
    // An absent option gives an empty list, not nullopt; nullopt means the values did not fit. The
    // assertion also guards the dereference below.
    ASSERT_TRUE(values.has_value());
    EXPECT_EQ(*values, c.values);
  }
}

// Values that do not fit the listing's buffer give no match at all rather than a cut list.
TEST(OptionList, ValuesThatDoNotFitTheBufferAreRefused) {
  // 4 values of 62 bytes: 4 * 63 + 1 = 253 fits in 256; a fifth does not.
  const std::string v(62, 'x');
  const std::string four = "/PRN:" + v + "," + v + "," + v + "," + v;
  ASSERT_TRUE(OptionList::Parse(four).Values("PRN", kOptionValuesBuffer).has_value());
  EXPECT_FALSE(OptionList::Parse(four + "," + v).Values("PRN", kOptionValuesBuffer).has_value());
  // The limit is strict: a total equal to the buffer does not fit.
  EXPECT_FALSE(OptionList::Parse("/PRN:abc").Values("PRN", 5).has_value());
  // Each value takes its length plus one, and the list one more: "abc" needs 3 + 1 + 1 = 5, so 5
  // is refused and 6 is enough.
  EXPECT_TRUE(OptionList::Parse("/PRN:abc").Values("PRN", 6).has_value());
}

TEST(OptionList, LongTextsAreCutAtTheTextWidth) {
  const OptionList options = OptionList::Parse("/PRN:" + std::string(600, 'y'));
  ASSERT_EQ(options.Options().size(), 1u);
  EXPECT_EQ(options.Options()[0].values.at(0).size(), 259u);
}

TEST(OptionList, CommandLineBeyondTheSystemLimitIsIgnored) {
  // The blanks and "/AB" make kCommandLineMax + 1 characters, one too many. The final "B" is
  // dropped and the option left is "A".
  const std::string line = std::string(kCommandLineMax - 2, ' ') + "/AB";
  const OptionList options = OptionList::Parse(line);
  EXPECT_TRUE(options.HasOption("A"));
  EXPECT_FALSE(options.HasOption("AB"));
}

// Each tail must match whole: the blank after "/ALL " or a second word after "RestartSpooler"
// makes both checks false.
TEST(CommandTail, AllIsCaseSensitiveRestartSpoolerIsNot) {
  struct Case {
    const char* tail;
    bool all;
    bool restart;
  } const cases[] = {
      {"/ALL", true, false},           {"/all", false, false},         {"/ALL ", false, false},
      {"RestartSpooler", false, true}, {"RESTARTSPOOLER", false, true}, {"RestartSpooler /ALL", false, false},
      {"", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    EXPECT_EQ(IsAllComponentsTail(c.tail), c.all);
    EXPECT_EQ(IsRestartSpoolerTail(c.tail), c.restart);
  }
}

}  // namespace
}  // namespace uninstall
