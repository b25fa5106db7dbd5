// The file sweep through a folder tree: it finds the named file down to its depth, never
// walks through a reparse point, and removes only the subfolders it emptied.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/native/uninstall/fake_tree_files.h"
#include "uninstall/rules/tree_deletion.h"

namespace uninstall {
namespace {

using test::FakeTreeFiles;

TEST(TreeDeletion, DeletesTheNamedFileDownToItsDepthInAnyCase) {
  FakeTreeFiles files;
  files.AddFolder("C:\\drv");
  files.AddFolder("C:\\drv\\3");
  files.AddFolder("C:\\drv\\3\\a");
  files.AddFolder("C:\\drv\\3\\a\\b");
  files.AddEntry("C:\\drv", {"QX0F.DLL", false, false});
  files.AddEntry("C:\\drv", {"other.dll", false, false});
  files.AddEntry("C:\\drv\\3", {"qx0f.dll", false, false});
  files.AddEntry("C:\\drv\\3\\a", {"Qx0f.dll", false, false});
  files.AddEntry("C:\\drv\\3\\a\\b", {"qx0f.dll", false, false});
  files.AddFolder("C:\\drv\\.hidden");
  files.AddEntry("C:\\drv\\.hidden", {"qx0f.dll", false, false});

  const TreeDeletionResult result = DeleteInTree(files, "C:\\drv\\", "qx0f.dll", 2, false);

  EXPECT_EQ(files.deleted,
            (std::vector<std::string>{"C:\\drv\\3\\a\\Qx0f.dll", "C:\\drv\\3\\qx0f.dll", "C:\\drv\\QX0F.DLL"}));
  EXPECT_TRUE(result.deletedAny);
  EXPECT_FALSE(result.scheduled);
  EXPECT_TRUE(files.removed.empty());
}

// The old walk followed a link in a driver folder (to C:\canary, or to a drive root) and
// deleted there.
TEST(TreeDeletion, NeverWalksThroughAReparsePoint) {
  FakeTreeFiles files;
  files.AddFolder("C:\\drv");
  files.AddEntry("C:\\drv", {"link", true, true});
  files.AddEntry("C:\\drv", {"qx0f.dll", false, true});  // a file link named like the file
  files.AddFolder("C:\\drv\\link");                      // what the link leads to
  files.AddEntry("C:\\drv\\link", {"qx0f.dll", false, false});

  const TreeDeletionResult result = DeleteInTree(files, "C:\\drv", "qx0f.dll", 3, true);

  EXPECT_TRUE(files.deleted.empty());
  EXPECT_TRUE(files.removed.empty());
  EXPECT_EQ(files.listed, std::vector<std::string>{"C:\\drv"});
  EXPECT_EQ(files.skipped,
            (std::vector<std::string>{"C:\\drv\\link: reparse point", "C:\\drv\\qx0f.dll: reparse point"}));
  EXPECT_FALSE(result.deletedAny);
}

// The old walk removed every empty subfolder on its way, including ones that were empty
// before the run (a canary's, or another product's).
TEST(TreeDeletion, RemovesOnlyTheFoldersItEmptied) {
  FakeTreeFiles files;
  files.AddFolder("C:\\Maker");
  files.AddFolder("C:\\Maker\\App");
  files.AddFolder("C:\\Maker\\App\\Bin");
  files.AddEntry("C:\\Maker\\App\\Bin", {"tool.exe", false, false});
  files.AddFolder("C:\\Maker\\Empty");
  files.AddFolder("C:\\Maker\\Kept");
  files.AddEntry("C:\\Maker\\Kept", {"tool.exe", false, false});
  files.AddEntry("C:\\Maker\\Kept", {"notes.txt", false, false});
  files.AddFolder("C:\\Maker\\Busy");
  files.AddEntry("C:\\Maker\\Busy", {"tool.exe", false, false});
  files.Schedule("C:\\Maker\\Busy\\tool.exe");

  const TreeDeletionResult result = DeleteInTree(files, "C:\\Maker", "TOOL.EXE", 3, true);

  EXPECT_EQ(files.removed, (std::vector<std::string>{"C:\\Maker\\App\\Bin", "C:\\Maker\\App"}));
  EXPECT_EQ(files.scheduled, std::vector<std::string>{"C:\\Maker\\Busy\\tool.exe"});
  EXPECT_TRUE(result.scheduled);
  EXPECT_TRUE(result.deletedAny);
}

TEST(TreeDeletion, WithoutTheFlagNoFolderGoes) {
  FakeTreeFiles files;
  files.AddFolder("C:\\drv");
  files.AddFolder("C:\\drv\\3");
  files.AddEntry("C:\\drv\\3", {"qx0f.dll", false, false});

  DeleteInTree(files, "C:\\drv", "qx0f.dll", 2, false);

  EXPECT_EQ(files.deleted, std::vector<std::string>{"C:\\drv\\3\\qx0f.dll"});
  EXPECT_TRUE(files.removed.empty());
}

}  // namespace
}  // namespace uninstall
