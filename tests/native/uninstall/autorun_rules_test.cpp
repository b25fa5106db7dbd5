// An autorun value goes only while it still starts the program its entry names.
#include <gtest/gtest.h>

#include "tests/native/uninstall/uninstall_test_support.h"
#include "uninstall/rules/autorun_rules.h"

namespace uninstall {
namespace {

// The removal deleted any value of the Run key a script named, another program's too.
TEST(AutorunRules, TheValueMustStartTheEntrysProgram) {
  // Folders do not decide the match: "D:\Old\tool.exe" still matches a command in C:\Maker, and
  // letter case is ignored. The file name has to match whole, so mytool.exe and tool.exe2 both
  // fail. In the last row 0x83 0x5C is one character inside the command's file name; a bytewise
  // cut there would find tool.exe and wrongly match.
  const struct {
    const char* name;
    const char* command;
    // May be empty or end in a separator. Neither leaves a file name to look for, and the answer
    // must then be false, or the value would be taken for the entry's own.
    const char* program;
    bool cp932;
    bool starts;
  } cases[] = {
      {"full path", "C:\\Maker\\Canary\\canary_maker.exe", "canary_maker.exe", false, true},
      {"quoted with arguments", "\"C:\\Program Files\\Maker\\tool.exe\" /tray", "TOOL.EXE", false, true},
      {"bare name", "tool.exe -s", "tool.exe", false, true},
      {"entry with a path", "C:\\Maker\\tool.exe", "D:\\Old\\tool.exe", false, true},
      {"after a drive", "C:tool.exe", "tool.exe", false, true},
      {"double-byte folder ending in 5C", "C:\\\x83\x5C\\tool.exe", "tool.exe", true, true},
      {"another program", "C:\\Program Files\\Other\\other.exe", "canary_maker.exe", false, false},
      {"name inside a longer name", "C:\\Maker\\mytool.exe", "tool.exe", false, false},
      {"name before a longer extension", "C:\\Maker\\tool.exe2", "tool.exe", false, false},
      {"name only as an argument's part", "other.exe /x=tool.exe.bak", "tool.exe", false, false},
      {"empty program", "C:\\Maker\\tool.exe", "", false, false},
      {"program ending in a separator", "C:\\Maker\\tool.exe", "C:\\Maker\\", false, false},
      {"trail byte 5C read as a separator", "C:\\x\x83\\tool.exe", "\\tool.exe", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScopedLeadByteTest lead(c.cp932 ? &test::Cp932LeadByte : nullptr);
    EXPECT_EQ(CommandStartsProgram(c.command, c.program), c.starts);
  }
}

}  // namespace
}  // namespace uninstall
