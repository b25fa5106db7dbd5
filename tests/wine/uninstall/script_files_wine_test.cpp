// Finding uninstall scripts in the four folders the uninstaller searches, reading them
// from disk, and the version record feeding the OS information.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/win/os_version_query.h"
#include "tests/wine/uninstall/uninstall_wine_support.h"
#include "uninstall/platform/script_files_win.h"
#include "uninstall/platform/special_directory_win.h"
#include "uninstall/text/ansi_text.h"

namespace uninstall {
namespace {

using test::TempFolder;

// Set before the tests run, so the made-up version records of the OsInfo test do not reach it.
const OsInfo kOs = OsInfo::OfRunningSystem();

// Callers append file names directly to the result, so they rely on it ending in a backslash.
std::string Folder(int id) {
  PathParts parts;
  SpecialDirectory(parts, id, kOs);
  return FolderPath(parts);
}

TEST(FindScripts, FindsTheScriptInEachOfTheFourFolders) {
  // The printer driver folder, its subfolder "3", the program's folder, the system folder.
  const std::string driver = Folder(26);
  // The result is ignored because the folder may already be there.
  CreateDirectoryA((driver + "3").c_str(), nullptr);
  const std::vector<std::string> folders = {driver, driver + "3\\", Folder(2), Folder(4)};
  for (const std::string& folder : folders) TempFolder::WriteFile(folder + "Qunj_t23.unq", "[UnPrinterDrivers]\nD\n");

  std::vector<std::string> found;
  for (const std::string& folder : folders) FindScripts(found, folder, "Qunj_t23.unq");
  for (const std::string& folder : folders) DeleteFileA((folder + "Qunj_t23.unq").c_str());

  // Exactly four also shows that searching the driver folder does not descend into "3", which
  // would have added a fifth. The hits come in the order of the searches, so they can be compared
  // by index.
  ASSERT_EQ(found.size(), 4u);
  for (std::size_t i = 0; i < folders.size(); ++i) EXPECT_TRUE(TextsEqual(found[i], folders[i] + "Qunj_t23.unq"));
  char current[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, current);
  std::string currentDir = current;
  AddBackslash(currentDir);
  // Holds only when the test is started with the program's own folder as its current directory.
  EXPECT_TRUE(TextsEqual(currentDir, Folder(2)));
}

TEST(FindScripts, WildcardsSkipDirectoriesButNotOtherAttributes) {
  TempFolder folder("uninst_find");
  TempFolder::WriteFile(folder / "a.unq", "x");
  TempFolder::WriteFile(folder / "b.unq", "x");
  SetFileAttributesA((folder / "b.unq").c_str(), FILE_ATTRIBUTE_READONLY);
  TempFolder::WriteFile(folder / "c.txt", "x");
  CreateDirectoryA((folder / "d.unq").c_str(), nullptr);
  // The entry already present shows that FindScripts appends to the list instead of replacing it.
  std::vector<std::string> found = {"kept"};
  // Only the folder part of this path counts: "anything.exe" does not exist, and the pattern takes
  // its place.
  FindScripts(found, folder.Path() + "\\anything.exe", "*.unq");
  // The order in which a folder lists its files is not fixed, so the hits are sorted; starting at
  // +1 keeps "kept" in front.
  std::sort(found.begin() + 1, found.end());
  // "kept", a.unq and the read-only b.unq: c.txt does not match the pattern, and d.unq matches but
  // is a directory.
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0], "kept");
  EXPECT_TRUE(TextsEqual(found[1], folder / "a.unq"));
  EXPECT_TRUE(TextsEqual(found[2], folder / "b.unq"));
  // An empty path finds nothing, rather than searching the current directory.
  FindScripts(found, "", "*.unq");
  EXPECT_EQ(found.size(), 3u);
}

TEST(ScriptFiles, ParseScriptReadsFromDiskAndThePrivateProfileReader) {
  TempFolder folder("uninst_read");
  const std::string script = folder / "Qunj__0F.unq";
  // The private-profile reader strips the quotes and keeps the ";" that IniFile would cut.
  TempFolder::WriteFile(script,
                        "[UnPrinterDrivers]\r\nNorvel A,A\r\n[A.Files]\r\na.dll\r\n"
                        "[CommandlineParam]\r\nRemoveOEMInf=1\r\nOEMInfMatchLineString=\"Norvel; Inc.\"\r\n");
  UninstallDatabase db{kOs};
  ASSERT_TRUE(ParseScript(db, script, WindowsScriptReaders()));
  ASSERT_EQ(db.profiles.size(), 1u);
  EXPECT_EQ(db.profiles[0].scriptPath, script);
  // The "A" after the comma in "Norvel A,A" names the section prefix, so the list comes from
  // [A.Files].
  EXPECT_EQ(db.profiles[0].List(ListKind::Files), EntryList{"a.dll"});
  EXPECT_EQ(db.oemInfMatchLineString, "Norvel; Inc.");

  // A script held open by another without sharing is not read (and adds nothing).
  HANDLE held = CreateFileA(script.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  // The sharing check below means something only if this handle really is open.
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  UninstallDatabase other{kOs};
  EXPECT_FALSE(ParseScript(other, script, WindowsScriptReaders()));
  CloseHandle(held);
  EXPECT_TRUE(other.profiles.empty());
  TempFolder::WriteFile(folder / "empty.unq", "");
  // An empty file is refused just like one that cannot be read.
  EXPECT_FALSE(ParseScript(other, folder / "empty.unq", WindowsScriptReaders()));
}

OSVERSIONINFOEXA g_version;
bool FakeVersion(OSVERSIONINFOEXA* info) {
  *info = g_version;
  // The size field doubles as a switch: setting it to 0 makes the query report failure.
  return g_version.dwOSVersionInfoSize != 0;
}

TEST(OsInfo, ReadsTheVersionRecordThroughTheSharedQuery) {
  tanz::SetOsVersionQuery(&FakeVersion);
  g_version = {};
  g_version.dwOSVersionInfoSize = sizeof g_version;
  g_version.dwPlatformId = VER_PLATFORM_WIN32_NT;
  g_version.dwMajorVersion = 5;
  g_version.dwMinorVersion = 1;
  const OsInfo xp = OsInfo::OfRunningSystem();
  g_version.dwPlatformId = VER_PLATFORM_WIN32_WINDOWS;
  g_version.dwMajorVersion = 4;
  g_version.dwMinorVersion = 90;
  const OsInfo me = OsInfo::OfRunningSystem();
  g_version.dwOSVersionInfoSize = 0;  // the query fails
  const OsInfo failed = OsInfo::OfRunningSystem();
  // The real query has to be back before the last check, which asks about the running system. The
  // results above are already held in their own objects.
  tanz::SetOsVersionQuery(nullptr);
  // NT 5.1 gives family 3 and code 8, Windows 4.90 gives family 2 and code 7, and a failed query
  // gives 0 for both.
  EXPECT_EQ(xp.Family(), 3);
  EXPECT_EQ(xp.VersionCode(), 8);
  EXPECT_EQ(me.Family(), 2);
  EXPECT_EQ(me.VersionCode(), 7);
  EXPECT_EQ(failed.Family(), 0);
  EXPECT_EQ(failed.VersionCode(), 0);
  // Wine reports 6.1 unless told otherwise.
  EXPECT_TRUE(OsInfo::OfRunningSystem().IsNT());
}

}  // namespace
}  // namespace uninstall
