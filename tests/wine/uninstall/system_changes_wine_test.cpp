// Deletion at the next restart for each platform family, the autorun entry, the check for
// empty directories and the restart through its call table.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/wine/uninstall/uninstall_wine_support.h"
#include "uninstall/platform/restart_win.h"
#include "uninstall/platform/system_changes_win.h"
#include "uninstall/text/ansi_text.h"

namespace uninstall {
namespace {

using test::TempFolder;

// Asks RegGetValueA twice, first with no buffer to learn the size in bytes, then to fill a string
// of that size. A missing value, or one that is not a multi-string, gives an empty list.
std::vector<std::string> MultiString(HKEY root, const char* key, const char* value) {
  std::vector<std::string> entries;
  DWORD size = 0;
  if (RegGetValueA(root, key, value, RRF_RT_REG_MULTI_SZ, nullptr, nullptr, &size) != ERROR_SUCCESS) return entries;
  std::string data(size, '\0');
  if (RegGetValueA(root, key, value, RRF_RT_REG_MULTI_SZ, nullptr, data.data(), &size) != ERROR_SUCCESS) return entries;
  // The data is a run of NUL-ended strings closed by an empty one. For "a\0bc\0\0" the loop takes
  // "a" at 0 and "bc" at 2, then stops at the NUL at 5.
  for (std::size_t pos = 0; pos < data.size() && data[pos] != '\0';) {
    const std::size_t end = data.find('\0', pos);
    entries.push_back(data.substr(pos, end - pos));
    pos = end + 1;
  }
  return entries;
}

TEST(DeleteAtRestart, NtSchedulesTheFileInPendingRenames) {
  TempFolder folder("uninst_delay");
  const std::string file = folder / "in_use.dll";
  TempFolder::WriteFile(file, "x");
  // The file need not really be in use: the call is expected to schedule the deletion, not to try
  // it first.
  ASSERT_TRUE(DeleteAtRestartNT(file));
  const std::vector<std::string> pending = MultiString(
      HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Control\\Session Manager", "PendingFileRenameOperations");
  bool found = false;
  for (const std::string& entry : pending) found = found || TextsEqual(entry, "\\??\\" + file);
  EXPECT_TRUE(found);
}

TEST(DeleteAtRestart, Win9xAppendsToWininitStartingANewFileWithItsSection) {
  TempFolder folder("uninst_wininit");
  const std::string wininit = folder / "WININIT.INI";
  // The first call has to create the file with its section header, the second must add just its
  // own line. NUL as the target of a rename is how WININIT.INI spells a deletion, which is why the
  // same key may appear on several lines.
  ASSERT_TRUE(AppendWininitEntry(wininit, "C:\\WINDOWS\\SYSTEM\\A.DLL"));
  ASSERT_TRUE(AppendWininitEntry(wininit, "C:\\WINDOWS\\B.DLL"));
  EXPECT_EQ(TempFolder::ReadFile(wininit), "[RENAME]\r\nNUL=C:\\WINDOWS\\SYSTEM\\A.DLL\r\nNUL=C:\\WINDOWS\\B.DLL\r\n");
  // An existing file is appended to as it is.
  const std::string existing = folder / "OLD.INI";
  TempFolder::WriteFile(existing, "[RENAME]\r\nNUL=C:\\X\r\n");
  ASSERT_TRUE(AppendWininitEntry(existing, "C:\\Y"));
  EXPECT_EQ(TempFolder::ReadFile(existing), "[RENAME]\r\nNUL=C:\\X\r\nNUL=C:\\Y\r\n");
  // The folder does not exist, so the file cannot be created and the failure must reach the
  // caller.
  EXPECT_FALSE(AppendWininitEntry(folder / "no\\such\\dir\\WININIT.INI", "C:\\Z"));
}

TEST(DeleteAtRestart, Win32sWritesJwininitOnlyBesideItsProgram) {
  TempFolder folder("uninst_jwininit");
  // Without jwininit.exe in the folder the answer is 0 and no ini file may appear; the same call
  // answers 1 once the program is there. Two bytes of content are enough, as the file is not run
  // here.
  EXPECT_EQ(DeleteAtRestartWin32sIn(folder.Path(), "C:\\WIN\\A.DLL"), 0);
  EXPECT_EQ(GetFileAttributesA((folder / "jwininit.ini").c_str()), INVALID_FILE_ATTRIBUTES);
  TempFolder::WriteFile(folder / "jwininit.exe", "MZ");
  EXPECT_EQ(DeleteAtRestartWin32sIn(folder.Path(), "C:\\WIN\\A.DLL"), 1);
  char value[MAX_PATH] = {};
  // Here the path is the key and NUL the value, the reverse of WININIT.INI. The empty default
  // makes a missing entry fail the comparison.
  GetPrivateProfileStringA("RENAME", "C:\\WIN\\A.DLL", "", value, MAX_PATH, (folder / "jwininit.ini").c_str());
  EXPECT_STREQ(value, "NUL");
}

// The first half writes to the real Run key of the machine, so the test needs the right to change
// it. The second half works on an ini file of its own in a temporary folder.
TEST(Autorun, RunValueOnNtAndLoadLineOnWin32s) {
  const char* kRun = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
  const OsInfo nt(OsVersionRecord{2, 6, 1});
  ASSERT_EQ(AddAutorun(nt, "tanz uninstall test", "C:\\x\\drvremove.exe RestartSpooler"), 1);
  char value[MAX_PATH] = {};
  DWORD size = sizeof value;
  EXPECT_EQ(RegGetValueA(HKEY_LOCAL_MACHINE, kRun, "tanz uninstall test", RRF_RT_REG_SZ, nullptr, value, &size),
            ERROR_SUCCESS);
  EXPECT_STREQ(value, "C:\\x\\drvremove.exe RestartSpooler");
  HKEY run;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kRun, 0, KEY_SET_VALUE, &run), ERROR_SUCCESS);
  // Removes the value again, otherwise the command would be started at the next logon.
  RegDeleteValueA(run, "tanz uninstall test");
  RegCloseKey(run);

  TempFolder folder("uninst_winini");
  const std::string winIni = folder / "load_test.ini";
  TempFolder::WriteFile(winIni, "[windows]\r\nLoad=old.exe\r\n");
  // Adding the same program twice succeeds both times but leaves one entry, placed after the
  // program that was already on the line with a space between them.
  EXPECT_EQ(AppendLoadProgram(winIni, "C:\\X\\UNINST.EXE"), 1);
  EXPECT_EQ(AppendLoadProgram(winIni, "C:\\X\\UNINST.EXE"), 1);
  char load[MAX_PATH] = {};
  GetPrivateProfileStringA("windows", "Load", "", load, MAX_PATH, winIni.c_str());
  EXPECT_STREQ(load, "old.exe C:\\X\\UNINST.EXE");
}

TEST(IsDirectoryEmpty, OnlyDotEntriesOrUnsearchable) {
  TempFolder folder("uninst_empty");
  EXPECT_TRUE(IsDirectoryEmpty(folder.Path()));
  // A trailing backslash must not change the answer, and a folder that does not exist counts as
  // empty.
  EXPECT_TRUE(IsDirectoryEmpty(folder.Path() + "\\"));
  EXPECT_TRUE(IsDirectoryEmpty(folder / "missing"));
  CreateDirectoryA((folder / "sub").c_str(), nullptr);
  EXPECT_FALSE(IsDirectoryEmpty(folder.Path()));
  EXPECT_TRUE(IsDirectoryEmpty(folder / "sub"));
  // A file of zero bytes still makes its folder non-empty.
  TempFolder::WriteFile(folder / "sub\\f", "");
  EXPECT_FALSE(IsDirectoryEmpty(folder / "sub"));
  // Drive roots are expected to be reported as not empty, unlike the missing folder above.
  EXPECT_FALSE(IsDirectoryEmpty("C:\\"));
  EXPECT_FALSE(IsDirectoryEmpty("Q:\\"));
}

// Stands in for the system calls of RestartWindows. The members are static because the call table
// holds plain function pointers with no object behind them; their values therefore last until a
// test sets them again.
struct RecordedRestart {
  static inline std::string privilege;
  static inline unsigned flags = 0;
  static inline bool privilegeResult = true;
  static inline int exits = 0;
  static bool Enable(const char* name) {
    privilege = name;
    return privilegeResult;
  }
  static bool Exit(unsigned f) {
    flags = f;
    ++exits;
    return true;
  }
};

TEST(RestartWindows, RestartsOnlyWithTheShutdownPrivilege) {
  // With the fake table no real restart can happen. A refused privilege must end the call before
  // Exit, so the counter stays 0; the second run brings it to 1.
  const RestartCalls fake{&RecordedRestart::Enable, &RecordedRestart::Exit};
  RecordedRestart::privilegeResult = false;
  EXPECT_EQ(RestartWindows(fake), 0);
  EXPECT_EQ(RecordedRestart::privilege, "SeShutdownPrivilege");
  EXPECT_EQ(RecordedRestart::exits, 0);
  RecordedRestart::privilegeResult = true;
  EXPECT_EQ(RestartWindows(fake), 1);
  EXPECT_EQ(RecordedRestart::exits, 1);
  // Compares the whole flag word, so an added force flag would fail the test too.
  EXPECT_EQ(RecordedRestart::flags, static_cast<unsigned>(EWX_REBOOT));
}

TEST(RestartWindows, ShutdownPrivilegeCanBeEnabledButNotAnUnknownOne) {
  // Enables the privilege through the real system call, which works only if the account running
  // the test holds it. No restart is asked for.
  EXPECT_TRUE(EnablePrivilege(SE_SHUTDOWN_NAME));
  EXPECT_FALSE(EnablePrivilege("SeNoSuchPrivilege"));
}

}  // namespace
}  // namespace uninstall
