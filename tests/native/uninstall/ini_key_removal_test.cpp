// Removing a DeleteIni entry's line: only the line that sets the key in its section goes,
// whole, and nothing else of the file changes.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/native/uninstall/uninstall_test_support.h"
#include "uninstall/rules/ini_key_removal.h"

namespace uninstall {
namespace {

struct RemovalCase {
  const char* name;
  std::string text;
  const char* section;
  const char* key;
  std::optional<std::string> expected;  // nothing: the key is not found
};

TEST(IniKeyRemoval, RemovesOnlyTheWholeLineThatSetsTheKey) {
  const RemovalCase cases[] = {
      // found
      {"whole line with its break", "[App]\r\nTool=1\r\nOther=2\r\n", "App", "Tool", "[App]\r\nOther=2\r\n"},
      {"blanks around", "[App]\n  Tool \t= x\nOther=2\n", "App", "Tool", "[App]\nOther=2\n"},
      {"any letter case", "[aPP]\nTOOL=1\n", "App", "tool", "[aPP]\n"},
      {"last line without a break", "[App]\nA=1\nTool=1", "App", "Tool", "[App]\nA=1\n"},
      {"empty value", "[App]\nTool=\nB=2\n", "App", "Tool", "[App]\nB=2\n"},
      {"only the first of two", "[App]\nTool=1\nTool=2\n", "App", "Tool", "[App]\nTool=2\n"},
      {"in the second section of that name", "[App]\nA=1\n[x]\nTool=0\n[App]\nTool=1\n", "App", "Tool",
       "[App]\nA=1\n[x]\nTool=0\n[App]\n"},
      // the key's text elsewhere: the file stays
      {"inside a longer key", "[App]\nMyTool=1\nToolbar=2\n", "App", "Tool", std::nullopt},
      {"inside a value", "[App]\nPath=Tool=1\n", "App", "Tool", std::nullopt},
      {"commented out", "[App]\n;Tool=1\n", "App", "Tool", std::nullopt},
      {"no equals sign", "[App]\nTool\n", "App", "Tool", std::nullopt},
      {"in another section", "[Other]\nTool=1\n[App]\nA=1\n", "App", "Tool", std::nullopt},
      {"before any section", "Tool=1\n[App]\n", "App", "Tool", std::nullopt},
      {"section name is a prefix", "[Apps]\nTool=1\n", "App", "Tool", std::nullopt},
      {"header without its bracket ends the section", "[App]\nA=1\n[Bad\nTool=1\n", "App", "Tool", std::nullopt},
      {"section only in a value", "[x]\nv=[App]\nTool=1\n", "App", "Tool", std::nullopt},
      // entries that name no line
      {"empty key", "[App]\n=1\n", "App", "", std::nullopt},
      {"empty section", "[]\nTool=1\n", "", "Tool", std::nullopt},
      {"key with equals", "[App]\nA=B=1\n", "App", "A=B", std::nullopt},
      {"key starting a comment", "[App]\n;Tool=1\n", "App", ";Tool", std::nullopt},
      {"empty file", "", "App", "Tool", std::nullopt},
  };
  for (const RemovalCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RemoveIniKeyLine(c.text, c.section, c.key), c.expected);
  }
}

// The old removal cut the line from the key on and joined the next line to what was
// before the key, so a value holding the key's text lost its tail and its line break.
TEST(IniKeyRemoval, AValueHoldingTheKeyNeverLosesItsTail) {
  const std::string text = "[windows]\nload=a.exe TmbTool=x\nTmbTool=1\nrun=\n";
  EXPECT_EQ(RemoveIniKeyLine(text, "windows", "TmbTool"), "[windows]\nload=a.exe TmbTool=x\nrun=\n");
}

TEST(IniKeyRemoval, ADoubleByteSectionNameIsReadWhole) {
  // "\x95\x5D" is one character under code page 932: its trail byte is not the "]".
  test::ScopedLeadByteTest lead(&test::Cp932LeadByte);
  const std::string text = "[A\x95]]\nTool=1\n[A\x95]\nTool=2\n";
  EXPECT_EQ(RemoveIniKeyLine(text, "A\x95]", "Tool"), "[A\x95]]\n[A\x95]\nTool=2\n");
}

}  // namespace
}  // namespace uninstall
