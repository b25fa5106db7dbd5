/*
 * Checks how a favorites folder is chosen and created, against an in-memory file system, so taken
 * names and read-only folders need no disk. The fixture seeds drive C: down to the application
 * data folder; a test adds its obstacle, then looks at the result, the path and the fake's
 * records. EnsureFolder gives 0 and a path ending in a backslash, or -1 with the output untouched.
 * ChooseFavoriteFolder still gives the built path after such a failure.
 */
#include "scanner/tanzelot/ui/favorites/favorite_folder.h"

#include <gtest/gtest.h>

#include "tests/native/ui_favorites/fake_folder_system.h"

namespace tanzelot {
namespace {

using test::FakeFolderSystem;

constexpr char kAppData[] = "C:\\Users\\u\\AppData\\Roaming";
constexpr char kDevice[] = "tessaline 7310MF";
// Must match what ChooseFavoriteFolder builds from the two constants above.
const std::string kBuilt = std::string(kAppData) + "\\NORVEL TASCOMI\\tessaline 7310MF\\Scanner";

class FolderFixture : public testing::Test {
 protected:
  // The fake creates a folder only under an existing parent, so the whole chain is needed.
  void SetUp() override {
    fs.AddFolder("C:\\");
    fs.AddFolder("C:\\Users");
    fs.AddFolder("C:\\Users\\u");
    fs.AddFolder("C:\\Users\\u\\AppData");
    fs.AddFolder(kAppData);
  }
  FakeFolderSystem fs;
};

TEST_F(FolderFixture, CreatesTheDefaultFolderLevelByLevel) {
  std::string out;
  ASSERT_EQ(EnsureFolder(fs, kBuilt, &out), 0);
  EXPECT_EQ(out, kBuilt + "\\");
  EXPECT_EQ(fs.StateOf(kBuilt), PathState::kFolder);
  EXPECT_EQ(ChooseFavoriteFolder(fs, "", kAppData, kDevice), kBuilt + "\\");
}

TEST_F(FolderFixture, AFileWhereTheMakersFolderBelongsGivesSuffixZero) {
  // Only the blocked level gets a suffix; the levels below keep their names.
  fs.AddFile(std::string(kAppData) + "\\NORVEL TASCOMI");
  std::string out;
  ASSERT_EQ(EnsureFolder(fs, kBuilt, &out), 0);
  EXPECT_EQ(out, std::string(kAppData) + "\\NORVEL TASCOMI_0\\tessaline 7310MF\\Scanner\\");
}

// The last level taken by a file is not suffixed: the dialog starts in the path as built.
TEST_F(FolderFixture, ScannerAsAFileFailsWithoutSuffix) {
  std::string parent;
  ASSERT_EQ(EnsureFolder(fs, std::string(kAppData) + "\\NORVEL TASCOMI\\tessaline 7310MF", &parent), 0);
  fs.AddFile(kBuilt);
  std::string out = "untouched";
  EXPECT_EQ(EnsureFolder(fs, kBuilt, &out), -1);
  EXPECT_EQ(out, "untouched");
  for (const std::string& made : fs.created) EXPECT_EQ(made.find("_0"), std::string::npos) << made;
  EXPECT_EQ(ChooseFavoriteFolder(fs, "", kAppData, kDevice), kBuilt + "\\");
}

TEST_F(FolderFixture, ReadOnlyFolderIsRefused) {
  fs.AddFolder("C:\\ro");
  // The fake looks folders up by normalized key, so the raw path would not match.
  fs.readOnly.insert(FakeFolderSystem::Key("C:\\ro"));
  std::string out;
  EXPECT_EQ(EnsureFolder(fs, "C:\\ro\\", &out), -1);
  EXPECT_EQ(EnsureFolder(fs, "Q:\\", &out), -1);  // a drive that does not answer
  ASSERT_EQ(EnsureFolder(fs, "C:\\", &out), 0);
  EXPECT_EQ(out, "C:\\");
}

// With every creation refused, the recursion over the levels times the suffix loops
// would never end; one budget bounds all attempts together.
TEST_F(FolderFixture, EverySuffixBlockedEndsWithinTheBudget) {
  fs.refuseCreate = true;
  std::string out = "untouched";
  EXPECT_EQ(EnsureFolder(fs, kBuilt, &out), -1);
  EXPECT_EQ(out, "untouched");
  // The fake records refused attempts too, so this counts tries.
  EXPECT_LE(fs.created.size(), static_cast<size_t>(kEnsureFolderBudget));
  EXPECT_EQ(ChooseFavoriteFolder(fs, "", kAppData, kDevice), kBuilt + "\\");
}

TEST_F(FolderFixture, RememberedFolderIsUsedWhileItExists) {
  fs.AddFolder("C:\\Favs");
  EXPECT_EQ(ChooseFavoriteFolder(fs, "C:\\Favs", kAppData, kDevice), "C:\\Favs\\");
  // A remembered folder that is gone gives way to the default.
  EXPECT_EQ(ChooseFavoriteFolder(fs, "C:\\Gone", kAppData, kDevice), kBuilt + "\\");
  EXPECT_EQ(FolderOfFile("C:\\Favs\\a.dat"), "C:\\Favs");
  EXPECT_EQ(FolderOfFile("a.dat"), "");
}

}  // namespace
}  // namespace tanzelot
