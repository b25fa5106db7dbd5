// Splitting paths into drive, directory, name and extension, and building paths from them.
#include <gtest/gtest.h>

#include "tests/native/uninstall/uninstall_test_support.h"
#include "uninstall/platform/path_parts.h"

namespace uninstall {
namespace {

// Cuts a path into four parts with SplitPath and joins them again with FilePath, which must give
// back the input text. AppendSubfolder then works on such parts and changes them, so the order of
// its calls matters.
struct SplitCase {
  const char* name;
  bool cp932;
  std::string path;
  std::string drive, directory, fileName, extension;
};

TEST(PathParts, SplitPathFindsTheFourParts) {
  const SplitCase cases[] = {
      {"full path", false, "C:\\dir\\sub\\file.name.txt", "C:", "\\dir\\sub\\", "file.name", ".txt"},
      {"directory only", false, "C:\\dir\\", "C:", "\\dir\\", "", ""},
      {"no drive", false, "dir/file", "", "dir/", "file", ""},
      {"dot in a directory", false, "C:\\a.b\\file", "C:", "\\a.b\\", "file", ""},
      {"name only", false, "Qunj__0F.unq", "", "", "Qunj__0F", ".unq"},
      {"empty", false, "", "", "", "", ""},
      // "表" (0x95 0x5C) ends in a byte equal to "\": it is part of the name.
      {"double-byte name", true, "C:\\d\\\x95\x5Cx.txt", "C:", "\\d\\", "\x95\x5Cx", ".txt"},
      {"double-byte directory", true, "C:\\\x95\x5C\\f", "C:", "\\\x95\x5C\\", "f", ""},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Installed before SplitPath runs, since the split asks it whether a 0x5C byte is a separator
    // or the second half of a character.
    test::ScopedLeadByteTest lead(c.cp932 ? &test::Cp932LeadByte : nullptr);
    PathParts parts;
    // Text left from an earlier path must not show up in what FilePath returns below.
    parts.fullPath = "stale";
    SplitPath(c.path, parts);
    EXPECT_EQ(parts.drive, c.drive);
    EXPECT_EQ(parts.directory, c.directory);
    EXPECT_EQ(parts.fileName, c.fileName);
    EXPECT_EQ(parts.extension, c.extension);
    EXPECT_EQ(FilePath(parts), c.path);
  }
}

TEST(PathParts, AppendSubfolderAddsBackslashesWhereMissing) {
  PathParts parts;
  SplitPath("C:\\windows", parts);  // "windows" is the file name here
  EXPECT_EQ(FolderPath(parts), "C:\\");
  // The new folder goes between the directory and the file name, so "windows" stays last.
  EXPECT_EQ(AppendSubfolder(parts, "INF"), "C:\\INF\\windows");
  PathParts dir;
  SplitPath("C:\\base\\", dir);
  EXPECT_EQ(AppendSubfolder(dir, "sub\\"), "C:\\base\\sub\\");
  // An empty subfolder adds nothing, yet "sub\" is still there from the call before.
  EXPECT_EQ(AppendSubfolder(dir, ""), "C:\\base\\sub\\");
  PathParts bare;
  EXPECT_EQ(AppendSubfolder(bare, "x"), "x\\");
}

}  // namespace
}  // namespace uninstall
