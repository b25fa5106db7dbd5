// Save and Load of favourites against Wine's real files and folders: the golden bytes,
// refusals that read nothing or change nothing, a folder that cannot be written, and
// the default folder's suffix rules.
#include <windows.h>
#include <dlgs.h>

#include <gtest/gtest.h>

#include <fstream>
#include <thread>
#include <iterator>
#include <string>
#include <vector>

#include "common/win/message_box.h"
#include "scanner/tanzelot/ui/favorites/favorite_files_win.h"
#include "scanner/tanzelot/ui/favorites/favorite_ui_win.h"
#include "testbed/uidriver/ui_driver_win.h"
#include "tests/native/ui_favorites/favorite_test_data.h"

namespace tanzelot {
namespace {

// One message box as its handler received it; the texts are copied into strings, so they stay
// valid after the call has returned.
struct Box {
  std::string text, caption;
  UINT style;
};
// Global because the handler is a plain function without a context argument. SetUp empties it, so
// the counts belong to one test.
std::vector<Box> g_boxes;

// Shows nothing and answers IDOK at once, so no test waits for a user.
int RecordBox(HWND, const char* text, const char* caption, UINT style) {
  g_boxes.push_back({text, caption, style});
  return IDOK;
}

// Stands in for the file dialogs and gives the same prepared answer to both questions. An empty
// `path` plays the user who cancels. The start folder is recorded for both dialogs, the filter for
// the save dialog alone.
class ScriptedDialogs : public FileDialogs {
 public:
  std::optional<std::string> AskSave(HWND, const std::string& folder, const std::string& filter) override {
    folders.push_back(folder);
    filters.push_back(filter);
    return path;
  }
  std::optional<std::string> AskOpen(HWND, const std::string& folder, const std::string&) override {
    folders.push_back(folder);
    return path;
  }
  std::optional<std::string> path;
  std::vector<std::string> folders, filters;
};

// Counts the files the flow asks to read.
class CountingFiles : public WinFavoriteFiles {
 public:
  // The path is noted before the real read, so a read that fails is counted too, and a file
  // refused by its name leaves no entry.
  std::optional<FavoriteBytes> ReadRecord(const std::string& path) override {
    reads.push_back(path);
    return WinFavoriteFiles::ReadRecord(path);
  }
  std::vector<std::string> reads;
};

// A file that cannot be opened gives an empty vector, so a missing file shows up as a mismatch
// with the golden bytes.
std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces what the file held. Binary mode matters: in text mode each 0x0A byte would be written
// as 0x0D 0x0A.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// True for folders as well as files; the tests use it for both.
bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Files in a folder (names only).
std::vector<std::string> Listing(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &data);
  // A folder that cannot be searched gives the same empty list as a folder without files.
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = data.cFileName;
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileA(find, &data));
  FindClose(find);
  return names;
}

class FavoritesWine : public testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH];
    ASSERT_NE(GetTempPathA(MAX_PATH, temp), 0u);
    // GetTempPathA ends its answer with a backslash, so none is added. The process id and test
    // name keep runs and tests apart; a folder that already exists is accepted.
    root = std::string(temp) + "tanz_favorites_" + std::to_string(GetCurrentProcessId()) + "_" +
           testing::UnitTest::GetInstance()->current_test_info()->name();
    ASSERT_TRUE(CreateDirectoryA(root.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    ASSERT_TRUE(CreateDirectoryA((root + "\\Favs").c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    context.modelIndex = 1;
    context.deviceName = "tessaline 7310MF";
    context.appDataFolder = root;
    // The %s takes the device name, as the message text expected in the .txt refusal shows.
    context.invalidFileText = "Not a scan settings file of %s.";
    context.diskAccessText = "The file could not be written.";
    test::StoreGoldenSettings(settings);
    g_boxes.clear();
    tanz::SetMessageBoxHandler(RecordBox);
  }
  void TearDown() override { tanz::SetMessageBoxHandler(nullptr); }

  // The crop belongs to golden_custom_crop.dat: changing these numbers breaks the byte
  // comparisons.
  FavoriteOutcome Save() {
    WinFavoriteUi ui(nullptr, dialogs, "Scan settings (*.dat)|*.dat||", "Scanner");
    return SaveFavorite(context, settings, fs, ui, files, FavoriteCrop{10, 20, 110, 170, 0, 0});
  }
  // The target store is a parameter, so a test can load into an empty one and see exactly what the
  // load wrote.
  FavoriteOutcome Load(SettingsBackend& into) {
    WinFavoriteUi ui(nullptr, dialogs, "Scan settings (*.dat)|*.dat||", "Scanner");
    return LoadFavorite(context, into, fs, ui, files, &loaded, &loadedPath);
  }

  std::string root;
  FavoriteContext context;
  MemorySettings settings;
  WinFolderSystem fs;
  CountingFiles files;
  ScriptedDialogs dialogs;
  FavoriteRecord loaded{};
  std::string loadedPath;
};

TEST_F(FavoritesWine, SaveWritesTheGoldenBytesInTheDefaultFolderAndLoadsThemBack) {
  dialogs.path = root + "\\Favs\\mine.dat";
  ASSERT_EQ(Save(), FavoriteOutcome::kDone);
  // The first save starts in the default folder, but the user picks Favs. That folder is then
  // remembered without a closing backslash, and the later load hands it to the dialog with one.
  EXPECT_EQ(dialogs.folders.back(), root + "\\NORVEL TASCOMI\\tessaline 7310MF\\Scanner\\");
  EXPECT_TRUE(Exists(root + "\\NORVEL TASCOMI\\tessaline 7310MF\\Scanner"));
  EXPECT_EQ(FileBytes(*dialogs.path), test::ReadGolden("golden_custom_crop.dat"));
  EXPECT_EQ(Listing(root + "\\Favs"), std::vector<std::string>{"mine.dat"});  // no temporary file left
  EXPECT_EQ(settings.Text("SettingFolderPath"), root + "\\Favs");
  EXPECT_TRUE(g_boxes.empty());

  // Saving over an existing file replaces it whole.
  WriteBytes(*dialogs.path, std::vector<uint8_t>(1000, 0x55));
  ASSERT_EQ(Save(), FavoriteOutcome::kDone);
  // The comparison covers the length too, so filler bytes left behind the new record would fail
  // it.
  EXPECT_EQ(FileBytes(*dialogs.path), test::ReadGolden("golden_custom_crop.dat"));

  // Holds nothing but the remembered folder, so the values checked after the load can only come
  // from the file.
  MemorySettings fresh;
  fresh.WriteString("SettingFolderPath", settings.Text("SettingFolderPath"));
  ASSERT_EQ(Load(fresh), FavoriteOutcome::kDone);
  EXPECT_EQ(dialogs.folders.back(), root + "\\Favs\\");
  EXPECT_EQ(fresh.Dword("Resolution"), 600);
  EXPECT_EQ(fresh.Text("AdjustTonecurvePointPos"), test::kGoldenText);
}

TEST_F(FavoritesWine, UpperCaseDatAndTrailingJunkLoadTxtIsRefusedUnread) {
  std::vector<uint8_t> withJunk = test::ReadGolden("golden_custom_crop.dat");
  // 100 extra bytes follow a complete record; the load must ignore them.
  withJunk.insert(withJunk.end(), 100, 0xEE);
  WriteBytes(root + "\\Favs\\JUNK.DAT", withJunk);
  // The content is a valid record, so only the file's extension can be the reason for the refusal.
  WriteBytes(root + "\\Favs\\good.txt", test::ReadGolden("golden_custom_crop.dat"));
  MemorySettings into;
  dialogs.path = root + "\\Favs\\JUNK.DAT";
  EXPECT_EQ(Load(into), FavoriteOutcome::kDone);
  EXPECT_EQ(into.Dword("AdjustGamma"), 1500);
  EXPECT_TRUE(g_boxes.empty());

  MemorySettings untouched;
  dialogs.path = root + "\\Favs\\good.txt";
  EXPECT_EQ(Load(untouched), FavoriteOutcome::kRefused);
  EXPECT_TRUE(untouched.values.empty());
  EXPECT_EQ(files.reads, std::vector<std::string>{root + "\\Favs\\JUNK.DAT"});
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].text, "Not a scan settings file of tessaline 7310MF.");
  EXPECT_EQ(g_boxes[0].caption, "Scanner");
  // The mask leaves just the icon bits; the buttons of the box are not checked.
  EXPECT_EQ(g_boxes[0].style & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
}

TEST_F(FavoritesWine, ShortOrForeignFilesChangeNothing) {
  std::vector<uint8_t> shortFile = test::ReadGolden("golden_custom_crop.dat");
  shortFile.resize(447);
  WriteBytes(root + "\\Favs\\short.dat", shortFile);
  WriteBytes(root + "\\Favs\\other.dat", test::ReadGolden("golden_default_a4.dat"));
  // Three causes with one result: a record cut short, a full record from another golden file, and
  // a file that was never created. Each must give one box and write no setting.
  for (const char* name : {"short.dat", "other.dat", "missing.dat"}) {
    SCOPED_TRACE(name);
    g_boxes.clear();
    MemorySettings untouched;
    dialogs.path = root + "\\Favs\\" + name;
    EXPECT_EQ(Load(untouched), FavoriteOutcome::kRefused);
    EXPECT_TRUE(untouched.values.empty());
    EXPECT_EQ(g_boxes.size(), 1u);
  }
}

// A folder nobody can write to (the kernel's process tree, seen as drive Z:): the save
// is reported, no file is left and the remembered folder stays.
TEST_F(FavoritesWine, UnwritableFolderWarnsAndKeepsTheFolderSetting) {
  EXPECT_TRUE(TestFolderWritable(root + "\\Favs"));
  EXPECT_TRUE(Listing(root + "\\Favs").empty());  // the probe is gone
  EXPECT_FALSE(TestFolderWritable("Z:\\proc"));
  EXPECT_FALSE(TestFolderWritable(root + "\\nothing here"));
  // Set beforehand so that the last checks can tell a kept folder from one overwritten by the
  // failed save.
  settings.WriteString("SettingFolderPath", root + "\\Favs");
  dialogs.path = "Z:\\proc\\mine.dat";
  EXPECT_EQ(Save(), FavoriteOutcome::kFailed);
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].text, "The file could not be written.");
  EXPECT_EQ(settings.Text("SettingFolderPath"), root + "\\Favs");
  EXPECT_FALSE(Exists("Z:\\proc\\mine.dat"));
}

TEST_F(FavoritesWine, DefaultFolderSuffixRules) {
  // A file takes the name of the first folder to be made, so EnsureFolder appends _0 to that part
  // alone and builds the remaining folders below it.
  WriteBytes(root + "\\NORVEL TASCOMI", {'x'});
  std::string made;
  ASSERT_EQ(EnsureFolder(fs, DefaultFavoriteFolder(root, "tessaline 7310MF"), &made), 0);
  EXPECT_EQ(made, root + "\\NORVEL TASCOMI_0\\tessaline 7310MF\\Scanner\\");
  EXPECT_EQ(fs.StateOf(made), PathState::kFolder);

  // "Scanner" taken by a file: no suffix, the dialog starts in the path as built.
  DeleteFileA((root + "\\NORVEL TASCOMI").c_str());
  ASSERT_TRUE(CreateDirectoryA((root + "\\NORVEL TASCOMI").c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryA((root + "\\NORVEL TASCOMI\\tessaline 7310MF").c_str(), nullptr));
  WriteBytes(root + "\\NORVEL TASCOMI\\tessaline 7310MF\\Scanner", {'x'});
  // Cancelling is enough here: the start folder is recorded before the dialog answers, and nothing
  // gets written.
  dialogs.path.reset();
  EXPECT_EQ(Save(), FavoriteOutcome::kCancelled);
  EXPECT_EQ(dialogs.folders.back(), root + "\\NORVEL TASCOMI\\tessaline 7310MF\\Scanner\\");
  EXPECT_FALSE(Exists(root + "\\NORVEL TASCOMI\\tessaline 7310MF\\Scanner_0"));
  EXPECT_EQ(dialogs.filters.back(), "Scan settings (*.dat)|*.dat||");
}

// Wine's own save dialog, driven as a user would: the file name typed into its name box
// and OK pressed; the record lands in the file named there, the extension added.
TEST_F(FavoritesWine, RealCommonSaveDialogWritesTheChosenFile) {
  CommonFileDialogs common;
  WinFavoriteUi ui(nullptr, common, "Scan settings (*.dat)|*.dat|All files (*.*)|*.*||", "Scanner");
  const std::string typed = root + "\\Favs\\chosen";
  bool driven = false;
  testbed::UiThreadWatch watch;
  // SaveFavorite keeps this thread busy until the dialog closes, so the user's part needs its own
  // thread, started beforehand.
  std::thread user([&] {
    HWND dialog = watch.WaitForDialog(testbed::kUiStepTimeoutMs);
    if (dialog == nullptr) return;
    // The file dialog's name box: an edit (edt1) or a combo box with an edit (cmb13).
    testbed::UiDriver driver(dialog, &watch);
    HWND name = GetDlgItem(dialog, edt1) ? GetDlgItem(dialog, edt1) : GetDlgItem(dialog, cmb13);
    if (name == nullptr) {
      // Without this the dialog would stay open, SaveFavorite would not return and the join would
      // never be reached.
      PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
      return;
    }
    // Sent, not posted: the call returns once the box has handled the text, so the name is in
    // place before OK is pressed.
    SendMessageA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.c_str()));
    driven = driver.Click(IDOK);
    // Anything left open (a question the dialog asked) is cancelled.
    Sleep(500);
    if (IsWindow(dialog)) PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  const FavoriteOutcome outcome = SaveFavorite(context, settings, fs, ui, files, FavoriteCrop{10, 20, 110, 170, 0, 0});
  // Joined before any check: `driven` is written by the other thread, and a fatal assertion
  // returning early would destroy a joinable thread, which ends the process.
  user.join();
  EXPECT_TRUE(driven);
  ASSERT_EQ(outcome, FavoriteOutcome::kDone);
  EXPECT_EQ(FileBytes(typed + ".dat"), test::ReadGolden("golden_custom_crop.dat"));
  EXPECT_EQ(settings.Text("SettingFolderPath"), root + "\\Favs");
}

}  // namespace
}  // namespace tanzelot
