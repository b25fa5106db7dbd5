// Well-known directories by number under Wine, with the path object's file operations.
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "common/win/module_path.h"
#include "uninstall/platform/special_directory_win.h"
#include "uninstall/text/ansi_text.h"

namespace uninstall {
namespace {

const OsInfo kOs = OsInfo::OfRunningSystem();

// The call is expected to return 1 even for an id that yields no directory, so callers have to
// look for an empty path instead.
std::string Resolved(int id) {
  PathParts parts;
  EXPECT_EQ(SpecialDirectory(parts, id, kOs), 1);
  return FilePath(parts);
}

bool EndsWith(const std::string& text, const std::string& tail) {
  // The length is checked first because the sizes are unsigned: for a text shorter than the tail
  // the subtraction would wrap to a huge offset and substr would throw.
  return text.size() >= tail.size() && TextsEqual(text.substr(text.size() - tail.size()), tail);
}

std::string Lower(std::string text) {
  // The cast to unsigned char matters for bytes above 127, as tolower is undefined for negative
  // values other than EOF.
  for (char& c : text) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return text;
}

struct DirectoryCase {
  int id;
  const char* tail;  // what the path ends with ("" when only a trailing backslash is checked)
};

TEST(SpecialDirectory, KnownDirectoriesEndWhereExpected) {
  char windows[MAX_PATH];
  ASSERT_GT(GetWindowsDirectoryA(windows, MAX_PATH), 0u);
  char system[MAX_PATH];
  ASSERT_GT(GetSystemDirectoryA(system, MAX_PATH), 0u);
  // The spooler answers for the calling program's own environment.
#ifdef _WIN64
#define TANZ_ENVIRONMENT "x64"
#else
// A macro rather than a constant, so that the compiler can join it with the neighbouring string
// literals in the table.
#define TANZ_ENVIRONMENT "w32x86"
#endif
  const DirectoryCase cases[] = {
      {26, "\\spool\\drivers\\" TANZ_ENVIRONMENT "\\"},  {27, "\\spool\\drivers\\win40\\"},
      {28, "\\spool\\prtprocs\\" TANZ_ENVIRONMENT "\\"}, {29, "\\spool\\prtprocs\\" TANZ_ENVIRONMENT "\\"},
      {33, "\\spool\\drivers\\color\\"},
  };
  for (const DirectoryCase& c : cases) {
    SCOPED_TRACE(c.id);
    const std::string path = Resolved(c.id);
    EXPECT_TRUE(EndsWith(path, c.tail)) << path;
    // The stricter check: substr(2) cuts the drive, so "C:\\windows\\system32" requires the path
    // to end in "\\windows\\system32" plus the tail. The drive letter itself is not compared.
    EXPECT_TRUE(EndsWith(path, std::string(system).substr(2) + c.tail)) << path;
  }
  EXPECT_EQ(Lower(Resolved(3)), Lower(std::string(windows) + "\\"));
  EXPECT_EQ(Lower(Resolved(4)), Lower(std::string(system) + "\\"));
  EXPECT_EQ(Lower(Resolved(35)), Lower(std::string(windows) + "\\INF\\"));
  EXPECT_EQ(Lower(Resolved(1)), Lower(tanz::ModuleFileName(nullptr)));
  const std::string own = Resolved(1);
  // The +1 keeps the backslash: in "C:\\t\\a.exe" the last one is at 4, and the first 5 characters
  // are "C:\\t\\".
  EXPECT_EQ(Lower(Resolved(2)), Lower(own.substr(0, own.rfind('\\') + 1)));
  char current[MAX_PATH];
  ASSERT_GT(GetCurrentDirectoryA(MAX_PATH, current), 0u);
  std::string currentDir = current;
  AddBackslash(currentDir);
  EXPECT_EQ(Resolved(34), currentDir);
}

TEST(SpecialDirectory, EveryIdGivesADirectoryOrNothing) {
  for (int id = kFirstSpecialDirectory; id <= kLastSpecialDirectory; ++id) {
    SCOPED_TRACE(id);
    // Id 8 also makes a new temporary file at each call, so resolving it here would leave one
    // behind.
    if (id == 1 || id == 8) continue;  // a file, not a directory
    const std::string path = Resolved(id);
    if (path.empty()) continue;  // a shell folder Wine does not have
    EXPECT_EQ(path.back(), '\\') << path;
    EXPECT_NE(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES) << path;
  }
  // The program's own folders are always there.
  for (int id : {2, 3, 4, 5, 26, 27, 28, 33, 34}) EXPECT_FALSE(Resolved(id).empty()) << id;
}

TEST(SpecialDirectory, IdsOutsideTheTableEmptyEveryPart) {
  // 0 and -1 lie below the first id, and 36 just above 35, the INF folder.
  for (int id : {0, 36, -1}) {
    SCOPED_TRACE(id);
    PathParts parts;
    // The parts are filled beforehand, so the check fails if the call merely leaves them
    // untouched.
    parts.drive = "X:";
    parts.directory = "\\stale\\";
    parts.fileName = "f";
    parts.extension = ".e";
    EXPECT_EQ(SpecialDirectory(parts, id, kOs), 1);
    EXPECT_TRUE(parts.drive.empty() && parts.directory.empty() && parts.fileName.empty() && parts.extension.empty());
  }
}

TEST(SpecialDirectory, NewTemporaryFileEachTime) {
  PathParts first;
  PathParts second;
  SpecialDirectory(first, 8, kOs);
  // The first file still exists during this call, so the second has to get a different name.
  SpecialDirectory(second, 8, kOs);
  const std::string a = FilePath(first);
  const std::string b = FilePath(second);
  EXPECT_NE(a, b);
  for (const PathParts* p : {&first, &second}) {
    EXPECT_EQ(p->fileName.substr(0, 2), "~~");
    EXPECT_TRUE(Exists(*p));
    WIN32_FILE_ATTRIBUTE_DATA data;
    ASSERT_TRUE(GetFileAttributesExA(FilePath(*p).c_str(), GetFileExInfoStandard, &data));
    // The size comes in two 32-bit halves; both must be 0 for the file to be empty.
    EXPECT_EQ(data.nFileSizeLow, 0u);
    EXPECT_EQ(data.nFileSizeHigh, 0u);
  }
  // The files outlive the calls that made them, so the test removes them itself.
  DeleteFileA(a.c_str());
  DeleteFileA(b.c_str());
}

TEST(SpecialDirectory, ShellFoldersAreEmptyOnWin32s) {
  // Platform 0 is VER_PLATFORM_WIN32s, here with version 3.10.
  const OsInfo win32s(OsVersionRecord{0, 3, 10});
  PathParts parts;
  SpecialDirectory(parts, 6, win32s);
  EXPECT_TRUE(FilePath(parts).empty());
  // The same id on the running system does give a folder, so the empty result above comes from the
  // OS information passed in.
  SpecialDirectory(parts, 6, kOs);
  EXPECT_FALSE(FilePath(parts).empty());
}

TEST(PathPartsFiles, SearchFileAndExists) {
  PathParts parts;
  SpecialDirectory(parts, 4, kOs);
  // SpecialDirectory supplied the drive and directory; adding the name and extension makes the
  // path of a file known to be there.
  parts.fileName = "kernel32";
  parts.extension = ".dll";
  EXPECT_EQ(Exists(parts), 1);
  parts.fileName = "surely_not_here_4711";
  EXPECT_EQ(Exists(parts), 0);

  PathParts search;
  search.fileName = "notepad";
  search.extension = ".exe";
  char windows[MAX_PATH];
  GetWindowsDirectoryA(windows, MAX_PATH);
  // The folders to search are separated by semicolons. A hit fills in the drive and directory,
  // which were empty before, so Exists can then use the same object.
  ASSERT_EQ(SearchFile(search, std::string(windows) + ";" + windows + "\\system32"), 1);
  EXPECT_FALSE(search.drive.empty());
  EXPECT_TRUE(TextsEqual(search.fileName + search.extension, "notepad.exe"));
  EXPECT_EQ(Exists(search), 1);
  PathParts missing;
  missing.fileName = "surely_not_here_4711";
  EXPECT_EQ(SearchFile(missing, windows), 0);
}

TEST(ColorDirectory, WithoutTheColourLibraryTheSystemColorFolderIsCreated) {
  char system[MAX_PATH];
  ASSERT_GT(GetSystemDirectoryA(system, MAX_PATH), 0u);
  const std::string color = std::string(system) + "\\Color";
  RemoveDirectoryA(color.c_str());  // only when empty; a fresh prefix has none
  // The library path leads nowhere on purpose, which forces the fallback to the system's Color
  // folder.
  const std::string dir = ColorDirectoryFrom("C:\\no\\such\\mscms.dll", kOs);
  EXPECT_EQ(dir, color + "\\");
  const DWORD attributes = GetFileAttributesA(color.c_str());
  // This has to stop the test: INVALID_FILE_ATTRIBUTES has all bits set, so the directory check
  // below would pass for a missing folder.
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
  // The real library answers with the spooler's colour folder.
  EXPECT_TRUE(EndsWith(ColorDirectory(kOs), "\\spool\\drivers\\color\\"));
}

}  // namespace
}  // namespace uninstall
