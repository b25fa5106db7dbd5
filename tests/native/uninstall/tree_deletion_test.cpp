// The file sweep through a folder tree: it finds the named file down to its depth, never
// walks through a reparse point, and removes only the subfolders it emptied.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "uninstall/rules/tree_deletion.h"

namespace uninstall {
namespace {

// Folders by full path, each with its entries; files are names without an entry of
// their own. Records every deletion, removal and skip.
class FakeTreeFiles : public TreeFiles {
 public:
  // A folder, listed in its parent unless the parent already holds that name (a link).
  void AddFolder(const std::string& path) {
    folders_[path];
    const std::size_t cut = path.rfind('\\');
    if (cut == std::string::npos || !folders_.count(path.substr(0, cut))) return;
    std::vector<TreeEntry>& parent = folders_[path.substr(0, cut)];
    for (const TreeEntry& e : parent) {
      if (e.name == path.substr(cut + 1)) return;
    }
    parent.push_back({path.substr(cut + 1), true, false});
  }
  void AddEntry(const std::string& folder, TreeEntry entry) { folders_[folder].push_back(entry); }
  void Schedule(const std::string& path) { inUse_.insert(path); }

  std::vector<TreeEntry> List(const std::string& folder) override {
    std::string key = folder;
    if (!key.empty() && key.back() == '\\') key.pop_back();
    listed.push_back(key);
    const auto it = folders_.find(key);
    return it == folders_.end() ? std::vector<TreeEntry>() : it->second;
  }
  FileDeletion DeleteFile(const std::string& path) override {
    if (inUse_.count(path)) {
      scheduled.push_back(path);
      return FileDeletion::kScheduled;
    }
    deleted.push_back(path);
    Erase(path);
    return FileDeletion::kDeleted;
  }
  bool RemoveFolder(const std::string& path) override {
    const auto it = folders_.find(path);
    if (it == folders_.end() || !it->second.empty()) return false;
    removed.push_back(path);
    folders_.erase(it);
    Erase(path);
    return true;
  }
  void LogSkipped(const std::string& path, const char* reason) override { skipped.push_back(path + ": " + reason); }

  std::vector<std::string> listed, deleted, scheduled, removed, skipped;

 private:
  void Erase(const std::string& path) {
    const std::size_t cut = path.rfind('\\');
    std::vector<TreeEntry>& entries = folders_[path.substr(0, cut)];
    for (auto e = entries.begin(); e != entries.end(); ++e) {
      if (e->name == path.substr(cut + 1)) {
        entries.erase(e);
        return;
      }
    }
  }

  std::map<std::string, std::vector<TreeEntry>> folders_;
  std::set<std::string> inUse_;
};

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
