// Where the removal may sweep and which program groups it may empty: drive roots, the
// system's and the users' folders and anything holding them are refused, as are groups
// that would climb out of the programs folder.
#include <gtest/gtest.h>

#include <string>

#include "tests/native/uninstall/uninstall_test_support.h"
#include "uninstall/rules/deletion_rules.h"

namespace uninstall {
namespace {

const ProtectedFolders kProtected = {
    "C:\\Windows", "C:\\Windows\\System32", "C:\\Program Files", "C:\\Program Files (x86)", "C:\\Users\\ana",
    "C:\\Users",   "\\\\srv\\share\\Windows"};

struct SweepCase {
  const char* name;
  const char* directory;
  Refusal expected;
};

TEST(DeletionRules, SweepsOnlyFoldersNoOneElseOwns) {
  const SweepCase cases[] = {
      // allowed
      {"maker folder", "C:\\Maker\\App\\", Refusal::kNone},
      {"below Program Files", "C:\\Program Files\\Maker", Refusal::kNone},
      {"sibling sharing a prefix", "C:\\Program Files Maker\\", Refusal::kNone},
      {"network folder", "\\\\srv\\share\\Maker", Refusal::kNone},
      // roots
      {"drive root", "C:\\", Refusal::kDriveRoot},
      {"drive root, doubled", "c:\\\\", Refusal::kDriveRoot},
      {"share root", "\\\\srv\\share\\", Refusal::kDriveRoot},
      // protected, in any spelling
      {"Program Files", "C:\\Program Files\\", Refusal::kProtectedFolder},
      {"Program Files without the backslash", "c:\\PROGRAM FILES", Refusal::kProtectedFolder},
      {"slashes", "C:/Windows/System32/", Refusal::kProtectedFolder},
      {"doubled separators", "C:\\\\Windows\\\\", Refusal::kProtectedFolder},
      {"profile root", "C:\\Users\\", Refusal::kProtectedFolder},
      {"climbs out of a profile", "C:\\Users\\ana\\..", Refusal::kDotFolder},
      {"share root in another case", "\\\\SRV\\Share", Refusal::kDriveRoot},
      // prefixes and trailing dots the file system reads away (texts compared as texts
      // let these through)
      {"long-path prefix", "\\\\?\\C:\\Program Files", Refusal::kProtectedFolder},
      {"long-path prefix to a share", "\\\\?\\UNC\\srv\\share\\Windows", Refusal::kProtectedFolder},
      {"trailing dot", "C:\\Program Files.", Refusal::kProtectedFolder},
      {"trailing dot and blank inside", "C:\\Windows. \\System32", Refusal::kProtectedFolder},
      {"long-path prefix to a drive root", "\\\\?\\C:\\", Refusal::kDriveRoot},
      {"volume", "\\\\?\\Volume{00000000-0000-0000-0000-000000000000}\\Maker", Refusal::kDevicePath},
      // names that cannot be compared
      {"climbs", "C:\\Maker\\..\\Windows", Refusal::kDotFolder},
      {"trailing dots climb too", "C:\\Maker\\...\\", Refusal::kDotFolder},
      {"current folder", "C:\\.\\Windows", Refusal::kDotFolder},
      {"dot share", "\\\\srv\\..\\Windows", Refusal::kDotFolder},
      {"relative", "Maker\\App", Refusal::kNotAbsolute},
      {"drive-relative", "C:Windows", Refusal::kNotAbsolute},
      {"leading backslash only", "\\Windows", Refusal::kNotAbsolute},
      {"server without share", "\\\\srv", Refusal::kNotAbsolute},
      {"empty", "", Refusal::kNotAbsolute},
  };
  for (const SweepCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CheckSweepDirectory(c.directory, kProtected), c.expected) << RefusalName(c.expected);
  }
}

TEST(DeletionRules, AFolderHoldingAProtectedOneIsRefused) {
  EXPECT_EQ(CheckSweepDirectory("C:\\Windows\\", {"C:\\Windows\\System32"}), Refusal::kProtectedFolder);
  EXPECT_EQ(CheckSweepDirectory("C:\\Windows\\Temp\\Maker", {"C:\\Windows\\System32"}), Refusal::kNone);
}

TEST(DeletionRules, ADoubleByteNameEndingInABackslashByteIsOneFolder) {
  // Under code page 932 "A\x95\x5C" is one folder name; read bytewise it would be the
  // folder "A\x95" that holds the protected "A\x95\B".
  test::ScopedLeadByteTest lead(&test::Cp932LeadByte);
  EXPECT_EQ(CheckSweepDirectory("C:\\A\x95\\", {"C:\\A\x95\\B"}), Refusal::kNone);
  EXPECT_EQ(CheckSweepDirectory("C:\\A\x95\\B", {"C:\\A\x95\\B"}), Refusal::kProtectedFolder);
}

struct GroupCase {
  const char* name;
  const char* group;
  Refusal expected;
};

TEST(DeletionRules, AShortcutGroupStaysBelowTheProgramsFolder) {
  const GroupCase cases[] = {
      {"plain group", "Maker Tools", Refusal::kNone},
      {"nested group", "Maker\\Tools", Refusal::kNone},
      {"dots inside a name", "Maker..Tools", Refusal::kNone},
      {"climbs", "..", Refusal::kLeavesGroupFolder},
      {"climbs from inside", "Maker\\..\\..\\Startup", Refusal::kLeavesGroupFolder},
      {"trailing dots", "Maker\\. .", Refusal::kLeavesGroupFolder},
      {"drive", "C:\\Windows", Refusal::kLeavesGroupFolder},
      {"drive-relative", "C:Tools", Refusal::kLeavesGroupFolder},
      {"leading backslash", "\\Windows", Refusal::kLeavesGroupFolder},
      {"leading slash", "/Windows", Refusal::kLeavesGroupFolder},
      {"network path", "\\\\srv\\share", Refusal::kLeavesGroupFolder},
      {"empty", "", Refusal::kLeavesGroupFolder},
  };
  for (const GroupCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CheckShortcutGroup(c.group), c.expected);
  }
}

// The old reading took the text up to the last "\" as the folder, so "...\Program
// Files\Maker" swept Program Files itself.
TEST(DeletionRules, AnOemPathsValueNamesItsOwnFolder) {
  struct Case {
    const char* value;
    const char* folder;
  } const cases[] = {
      {"C:\\Program Files\\Maker", "C:\\Program Files\\Maker\\"},
      {"C:\\Program Files\\Maker\\", "C:\\Program Files\\Maker\\"},
      {"", ""},
  };
  const std::string longValue = "C:\\" + std::string(256, 'M');  // 259 bytes: the whole width
  EXPECT_EQ(OemPathsFolder(longValue), longValue + "\\");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(OemPathsFolder(c.value), c.folder);
    EXPECT_EQ(CheckSweepDirectory(OemPathsFolder(c.value), kProtected),
              c.value[0] == '\0' ? Refusal::kNotAbsolute : Refusal::kNone);
  }
}

}  // namespace
}  // namespace uninstall
