/*
 * Runs saving and loading of favourites from the dialog to the settings store, with the dialogs,
 * the files and the folders replaced by in-memory fakes. A test scripts the path the user picks,
 * calls Save or Load, then looks at the outcome, the warnings, the files and the settings. The
 * fixture's model index and settings match the custom golden file, so that file serves as expected
 * output of a save and as valid input of a load.
 */
#include "scanner/tanzelot/ui/favorites/favorites_flow.h"

#include <gtest/gtest.h>

#include <map>

#include "tests/native/ui_favorites/fake_folder_system.h"
#include "tests/native/ui_favorites/favorite_test_data.h"

namespace tanzelot {
namespace {

// Both dialogs answer with the same scripted path, and an empty optional stands for a cancelled
// dialog. The folder each dialog was asked to start in is kept for the tests to compare.
class ScriptedUi : public FavoriteUi {
 public:
  std::optional<std::string> AskSavePath(const std::string& initialFolder) override {
    folders.push_back(initialFolder);
    return path;
  }
  std::optional<std::string> AskOpenPath(const std::string& initialFolder) override {
    folders.push_back(initialFolder);
    return path;
  }
  void Warn(const std::string& text) override { warnings.push_back(text); }

  std::optional<std::string> path;
  std::vector<std::string> folders;
  std::vector<std::string> warnings;
};

class MemoryFiles : public FavoriteFiles {
 public:
  std::optional<FavoriteBytes> ReadRecord(const std::string& path) override {
    // Noted before the lookup, so an attempt on a missing file counts as a read too.
    reads.push_back(path);
    auto it = files.find(path);
    // A missing file and one under 448 bytes give the same empty result; bytes after the record
    // are dropped by the copy below.
    if (it == files.end() || it->second.size() < kFavoriteRecordSize) return std::nullopt;
    FavoriteBytes bytes;
    std::copy(it->second.begin(), it->second.begin() + kFavoriteRecordSize, bytes.begin());
    return bytes;
  }
  bool WriteRecord(const std::string& path, const FavoriteBytes& bytes) override {
    // Fails before touching the map, so a failed write leaves no entry behind.
    if (failWrites) return false;
    files[path].assign(bytes.begin(), bytes.end());
    return true;
  }
  std::map<std::string, std::vector<uint8_t>> files;
  std::vector<std::string> reads;
  bool failWrites = false;
};

class FlowFixture : public testing::Test {
 protected:
  void SetUp() override {
    fs.AddFolder("C:\\");
    fs.AddFolder("C:\\AppData");
    fs.AddFolder("C:\\Favs");
    context.modelIndex = 1;
    context.deviceName = "tessaline 7310MF";
    context.appDataFolder = "C:\\AppData";
    // Both texts are formats: %s takes the device name, and the %% in the next one has to come out
    // as a single %.
    context.invalidFileText = "Not a favourite of %s";
    context.diskAccessText = "Cannot write the file (100%%)";
    test::StoreGoldenSettings(settings);
  }
  FavoriteOutcome Save() { return SaveFavorite(context, settings, fs, ui, files, crop); }
  FavoriteOutcome Load() { return LoadFavorite(context, settings, fs, ui, files, &loaded, &loadedPath); }

  test::FakeFolderSystem fs;
  FavoriteContext context;
  MemorySettings settings;
  ScriptedUi ui;
  MemoryFiles files;
  FavoriteCrop crop{10, 20, 110, 170, 0, 0};
  FavoriteRecord loaded{};
  std::string loadedPath;
};

TEST_F(FlowFixture, SaveWritesTheGoldenBytesAndRemembersTheFolder) {
  ui.path = "C:\\Favs\\mine.dat";
  ASSERT_EQ(Save(), FavoriteOutcome::kDone);
  // The path is stored as the folder without its trailing backslash, and the first dialog, with no
  // folder remembered yet, starts in a device folder below appDataFolder.
  EXPECT_EQ(files.files["C:\\Favs\\mine.dat"], test::ReadGolden("golden_custom_crop.dat"));
  EXPECT_EQ(settings.Text("SettingFolderPath"), "C:\\Favs");
  EXPECT_EQ(ui.folders.back(), "C:\\AppData\\NORVEL TASCOMI\\tessaline 7310MF\\Scanner\\");
  EXPECT_TRUE(ui.warnings.empty());
  // The next dialog starts in the remembered folder.
  ui.path.reset();
  // Cancelling still records the initial folder, now the stored C:\Favs with a backslash added.
  EXPECT_EQ(Save(), FavoriteOutcome::kCancelled);
  EXPECT_EQ(ui.folders.back(), "C:\\Favs\\");
}

TEST_F(FlowFixture, FailedSaveWarnsAndKeepsTheFolderSetting) {
  settings.WriteString("SettingFolderPath", "C:\\Favs");
  files.failWrites = true;
  // A folder other than the remembered one, so storing it despite the failed write would show in
  // the setting.
  ui.path = "C:\\Elsewhere\\mine.dat";
  EXPECT_EQ(Save(), FavoriteOutcome::kFailed);
  EXPECT_EQ(ui.warnings, std::vector<std::string>{"Cannot write the file (100%)"});
  EXPECT_EQ(settings.Text("SettingFolderPath"), "C:\\Favs");
  EXPECT_TRUE(files.files.empty());
}

TEST_F(FlowFixture, LoadRoundTripsAndAcceptsUpperCaseExtension) {
  files.files["C:\\Favs\\A.DAT"] = test::ReadGolden("golden_custom_crop.dat");
  // The fixture's store already holds the golden values and could not show that loading wrote
  // them; an empty one can.
  MemorySettings fresh;
  ui.path = "C:\\Favs\\A.DAT";
  ASSERT_EQ(LoadFavorite(context, fresh, fs, ui, files, &loaded, &loadedPath), FavoriteOutcome::kDone);
  EXPECT_EQ(loadedPath, "C:\\Favs\\A.DAT");
  EXPECT_EQ(fresh.Dword("AdjustBrightness"), -20);
  EXPECT_EQ(fresh.Text("AdjustTonecurvePointPos"), test::kGoldenText);
  EXPECT_EQ(fresh.Text("SettingFolderPath"), "C:\\Favs");
  EXPECT_EQ(CropActionOf(loaded).kind, FavoriteCropAction::kSetCrop);
  EXPECT_TRUE(ui.warnings.empty());
}

// A refused file changes no setting: the store is compared value by value.
TEST_F(FlowFixture, RefusedFilesWarnWithTheDeviceNameAndChangeNothing) {
  std::vector<uint8_t> otherModel = test::ReadGolden("golden_default_a4.dat");
  std::vector<uint8_t> damaged = test::ReadGolden("golden_custom_crop.dat");
  // Only one byte of the four changes: the golden -20 is EC FF FF FF, and with 65 in front the
  // field reads -155, which is out of range.
  damaged[40] = 101;  // brightness 101
  std::vector<uint8_t> shortFile = test::ReadGolden("golden_custom_crop.dat");
  shortFile.resize(447);
  files.files["C:\\Favs\\other.dat"] = otherModel;
  files.files["C:\\Favs\\damaged.dat"] = damaged;
  files.files["C:\\Favs\\short.dat"] = shortFile;
  // The content is valid, so only the extension can be the reason for the refusal.
  files.files["C:\\Favs\\good.txt"] = test::ReadGolden("golden_custom_crop.dat");
  // Differs from the -20 in the damaged file's source, so a write made before the refusal would be
  // noticed.
  settings.WriteDword("AdjustBrightness", 7);
  const auto before = settings.values;
  for (const char* path : {"C:\\Favs\\other.dat", "C:\\Favs\\damaged.dat", "C:\\Favs\\short.dat",
                           "C:\\Favs\\missing.dat", "C:\\Favs\\good.txt", "C:\\Favs\\dat"}) {
    SCOPED_TRACE(path);
    ui.warnings.clear();
    ui.path = path;
    EXPECT_EQ(Load(), FavoriteOutcome::kRefused);
    EXPECT_EQ(ui.warnings, std::vector<std::string>{"Not a favourite of tessaline 7310MF"});
    EXPECT_EQ(settings.Dword("AdjustBrightness"), 7);
    // Compared before the loop because operator[] there adds an entry for a name that is gone.
    EXPECT_EQ(settings.values.size(), before.size());
    for (const auto& [name, raw] : before) EXPECT_EQ(settings.values[name].bytes, raw.bytes) << name;
  }
  // Files without the extension were never read.
  for (const std::string& read : files.reads) EXPECT_EQ(read.find(".txt"), std::string::npos);
  // The four .dat paths are read, the missing one included; good.txt and the bare name dat are
  // turned away before that.
  EXPECT_EQ(files.reads.size(), 4u);
}

// The extension is the end of the path, dot included: a .dat in a folder name, a longer .data and
// a bare dat do not count.
TEST(FavoriteExtension, OnlyDatInAnyCase) {
  EXPECT_TRUE(HasFavoriteExtension("C:\\a\\b.dat"));
  EXPECT_TRUE(HasFavoriteExtension("C:\\a\\b.DaT"));
  EXPECT_FALSE(HasFavoriteExtension("C:\\a\\b.txt"));
  EXPECT_FALSE(HasFavoriteExtension("C:\\a.dat\\b"));
  EXPECT_FALSE(HasFavoriteExtension("C:\\a\\b.data"));
  EXPECT_FALSE(HasFavoriteExtension("dat"));
}

}  // namespace
}  // namespace tanzelot
