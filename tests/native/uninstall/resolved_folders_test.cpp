// Folders by what they resolve to: a sweep folder taken from the registry is compared with
// the protected ones by its long path and identity, and refused when a link lies on its way.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "uninstall/rules/resolved_folders.h"
#include "uninstall/text/ansi_text.h"

namespace uninstall {
namespace {

// A machine's folders by spelling (any letter case): each resolves to a long path, an
// identity and whether a link lies on its way. Unknown spellings resolve to themselves
// without an identity (they do not exist).
class FakeResolver : public FolderResolver {
 public:
  void Add(const std::string& spelling, const std::string& longPath, std::uint64_t id, bool link = false) {
    folders_[FoldCase(spelling)] = ResolvedFolder{longPath, link, FolderIdentity{7, id}};
  }
  ResolvedFolder Resolve(const std::string& path) override {
    std::string key = FoldCase(path);
    while (key.size() > 3 && key.back() == '\\') key.pop_back();
    const auto it = folders_.find(key);
    if (it != folders_.end()) return it->second;
    return ResolvedFolder{path, false, std::nullopt};
  }

 private:
  std::map<std::string, ResolvedFolder> folders_;
};

FakeResolver Machine() {
  FakeResolver machine;
  machine.Add("C:\\", "C:\\", 1);
  machine.Add("C:\\Program Files", "C:\\Program Files", 2);
  machine.Add("C:\\PROG~FBU", "C:\\Program Files", 2);  // its short name
  machine.Add("X:\\", "X:\\", 2);                        // a subst drive of Program Files
  machine.Add("\\\\localhost\\C$\\Program Files", "\\\\localhost\\C$\\Program Files", 2);  // a share of C:
  machine.Add("C:\\Program Files\\Other", "C:\\Program Files\\Other", 3);
  machine.Add("C:\\Maker", "C:\\Maker", 4);
  machine.Add("C:\\Maker\\Canary", "C:\\Maker\\Canary", 5);
  machine.Add("C:\\Maker\\CanaryLink", "C:\\Maker\\CanaryLink", 6, /*link=*/true);  // leads to C:\canary
  machine.Add("C:\\Maker\\CanaryLink\\sub", "C:\\Maker\\CanaryLink\\sub", 7, /*link=*/true);
  machine.Add("C:\\users", "C:\\users", 8);
  machine.Add("C:\\users\\ana", "C:\\users\\ana", 9);
  machine.Add("C:\\windows", "C:\\windows", 10);
  return machine;
}

// The sweep compared folders as texts: a short name, the "\\?\" prefix, a trailing dot, a
// link and any other spelling of Program Files passed, and the sweep deleted the maker's
// file names in another program's folder.
TEST(ResolvedFolders, ASweepFolderIsJudgedByWhatItResolvesTo) {
  FakeResolver machine = Machine();
  const GuardedFolders guarded =
      ResolveGuardedFolders({"C:\\Program Files", "C:\\users\\ana", "C:\\windows"}, machine);
  const struct {
    const char* name;
    const char* folder;
    Refusal expected;
  } cases[] = {
      {"maker's folder", "C:\\Maker\\Canary\\", Refusal::kNone},
      {"below Program Files", "C:\\Program Files\\Other\\", Refusal::kNone},
      {"Program Files", "C:\\Program Files\\", Refusal::kProtectedFolder},
      {"short name", "C:\\PROG~FBU\\", Refusal::kProtectedFolder},
      {"long-path prefix", "\\\\?\\C:\\Program Files\\", Refusal::kProtectedFolder},
      {"device prefix", "\\\\.\\C:\\Program Files", Refusal::kProtectedFolder},
      {"object-namespace prefix", "\\??\\C:\\Program Files", Refusal::kProtectedFolder},
      {"long-path share prefix", "\\\\?\\UNC\\localhost\\C$\\Program Files", Refusal::kProtectedFolder},
      {"trailing dot", "C:\\Program Files.\\", Refusal::kProtectedFolder},
      {"trailing blank", "C:\\Program Files \\", Refusal::kProtectedFolder},
      {"slashes", "C:/Program Files/", Refusal::kProtectedFolder},
      {"share of the drive", "\\\\localhost\\C$\\Program Files\\", Refusal::kProtectedFolder},
      {"folder holding a profile", "C:\\users\\", Refusal::kProtectedFolder},
      {"a volume", "\\\\?\\Volume{01234567-89ab-cdef-0123-456789abcdef}\\Maker", Refusal::kDevicePath},
      {"a pipe", "\\\\.\\pipe\\x", Refusal::kDevicePath},
      {"a link", "C:\\Maker\\CanaryLink", Refusal::kThroughLink},
      {"below a link", "C:\\Maker\\CanaryLink\\sub\\", Refusal::kThroughLink},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CheckSweepFolder(c.folder, machine, guarded), c.expected) << RefusalName(c.expected);
  }
  // A subst drive's root is a drive root, and its identity is Program Files'.
  EXPECT_EQ(CheckSweepFolder("X:\\", machine, guarded), Refusal::kDriveRoot);
}

TEST(ResolvedFolders, AFolderHoldingAProtectedOneIsGuardedByItsIdentity) {
  FakeResolver machine = Machine();
  machine.Add("Y:\\Users", "Y:\\Users", 8);  // another name of C:\users
  const GuardedFolders guarded = ResolveGuardedFolders({"C:\\users\\ana"}, machine);
  EXPECT_EQ(CheckSweepFolder("Y:\\Users", machine, guarded), Refusal::kProtectedFolder);
  EXPECT_EQ(CheckSweepFolder("C:\\Maker", machine, guarded), Refusal::kNone);
}

TEST(ResolvedFolders, AProgramGroupMustNotLeadThroughALink) {
  FakeResolver machine = Machine();
  EXPECT_EQ(CheckFolderNotLinked("C:\\Maker\\Canary", machine), Refusal::kNone);
  EXPECT_EQ(CheckFolderNotLinked("C:\\Maker\\CanaryLink\\sub", machine), Refusal::kThroughLink);
}

TEST(ResolvedFolders, FolderChainRunsFromTheRootDown) {
  EXPECT_EQ(FolderChain("C:\\a\\b\\"), (std::vector<std::string>{"C:\\", "C:\\a", "C:\\a\\b"}));
  EXPECT_EQ(FolderChain("\\\\?\\C:\\a"), (std::vector<std::string>{"C:\\", "C:\\a"}));
  EXPECT_EQ(FolderChain("\\\\srv\\share\\a"), (std::vector<std::string>{"\\\\srv\\share", "\\\\srv\\share\\a"}));
  EXPECT_TRUE(FolderChain("C:\\a\\..\\b").empty());
  EXPECT_TRUE(FolderChain("relative").empty());
}

}  // namespace
}  // namespace uninstall
