// A file sweep through one OEMPaths folder: the folder the value names, never its parent;
// refused folders logged and untouched; the folder removed only when the sweep emptied it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/native/uninstall/fake_tree_files.h"
#include "uninstall/rules/oem_paths_sweep.h"

namespace uninstall {
namespace {

using test::FakeTreeFiles;

// Folders resolve to their own text, without identities; the ones listed are links.
class TextResolver : public FolderResolver {
 public:
  std::vector<std::string> links;
  ResolvedFolder Resolve(const std::string& path) override {
    ResolvedFolder resolved{path, false, std::nullopt};
    for (const std::string& link : links) resolved.throughLink |= path.compare(0, link.size(), link) == 0;
    return resolved;
  }
};

const ProtectedFolders kProtected = {"C:\\Windows", "C:\\Program Files", "C:\\Users"};

TreeDeletionResult Sweep(FakeTreeFiles& files, std::string_view value, std::string_view fileName,
                         const std::vector<std::string>& links = {}) {
  TextResolver resolver;
  resolver.links = links;
  const GuardedFolders guarded = ResolveGuardedFolders(kProtected, resolver);
  return SweepOemPathsFolder(files, resolver, value, fileName, guarded);
}

// Program Files with the maker's folder and another product's, each holding the file.
FakeTreeFiles ProgramFiles() {
  FakeTreeFiles files;
  files.AddFolder("C:\\Program Files");
  files.AddFolder("C:\\Program Files\\Maker");
  files.AddEntry("C:\\Program Files\\Maker", {"tool.exe", false, false});
  files.AddFolder("C:\\Program Files\\Other");
  files.AddEntry("C:\\Program Files\\Other", {"tool.exe", false, false});
  files.AddFolder("C:\\Program Files\\Other\\Empty");
  return files;
}

// The old sweep took "...\Program Files\Maker" as Program Files and deleted the other
// product's file and its empty folder too.
TEST(OemPathsSweep, AValueWithoutATrailingBackslashSweepsItsOwnFolder) {
  FakeTreeFiles files = ProgramFiles();
  const TreeDeletionResult result = Sweep(files, "C:\\Program Files\\Maker", "TOOL.EXE");

  EXPECT_EQ(files.deleted, std::vector<std::string>{"C:\\Program Files\\Maker\\tool.exe"});
  EXPECT_EQ(files.removed, std::vector<std::string>{"C:\\Program Files\\Maker"});
  EXPECT_TRUE(result.deletedAny);
  EXPECT_TRUE(files.skipped.empty());
}

TEST(OemPathsSweep, ARefusedFolderIsLoggedAndLeftAlone) {
  const struct {
    const char* value;
    const char* logged;
  } cases[] = {
      {"C:\\Program Files\\", "C:\\Program Files\\: a protected folder or one that holds it"},
      {"C:\\Program Files\\Maker\\..", "C:\\Program Files\\Maker\\..: holds a dot folder"},
      {"C:\\", "C:\\: a drive root"},
      {"Maker", "Maker: not a full path"},
      {"\\\\?\\C:\\Program Files", "\\\\?\\C:\\Program Files: a protected folder or one that holds it"},
      {"C:\\Program Files.", "C:\\Program Files.: a protected folder or one that holds it"},
      {"C:\\Maker\\Linked", "C:\\Maker\\Linked: a link, or below one"},
      {"C:\\Maker\\Linked\\Below", "C:\\Maker\\Linked\\Below: a link, or below one"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    FakeTreeFiles files = ProgramFiles();
    const TreeDeletionResult result = Sweep(files, c.value, "tool.exe", {"C:\\Maker\\Linked"});
    EXPECT_TRUE(files.listed.empty());
    EXPECT_TRUE(files.deleted.empty());
    EXPECT_TRUE(files.removed.empty());
    EXPECT_EQ(files.skipped, std::vector<std::string>{c.logged});
    EXPECT_FALSE(result.deletedAny);
  }
}

TEST(OemPathsSweep, AFolderThatWasEmptyOrStillHoldsFilesStays) {
  FakeTreeFiles files;
  files.AddFolder("C:\\Maker");
  files.AddFolder("C:\\Maker\\App");  // empty before the run
  files.AddFolder("C:\\Maker2");
  files.AddEntry("C:\\Maker2", {"tool.exe", false, false});
  files.AddEntry("C:\\Maker2", {"readme.txt", false, false});

  Sweep(files, "C:\\Maker\\", "tool.exe");
  Sweep(files, "C:\\Maker2", "tool.exe");

  EXPECT_EQ(files.deleted, std::vector<std::string>{"C:\\Maker2\\tool.exe"});
  EXPECT_TRUE(files.removed.empty());
}

}  // namespace
}  // namespace uninstall
