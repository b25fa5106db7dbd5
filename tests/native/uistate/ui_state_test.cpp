// The main dialog's state between two openings, against a fake dialog: the crop goes to
// the glass and back (mirrored or not), the preview comes back only once, only to a pane
// of the same size on the same device, and nothing half-written or stale stays on disk.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "scanner/tanzelot/engine/session/record_file.h"
#include "scanner/tanzelot/engine/session/scan_session.h"
#include "scanner/tanzelot/engine/uistate/ui_state.h"
#include "tests/native/preview/preview_test_support.h"
#include "tests/native/settings/memory_settings.h"

namespace tanzelot::test {
namespace {

using Bytes = std::vector<uint8_t>;

// Size in pixels of the pattern preview; unrelated to the pane size, which the pane file records.
constexpr int32_t kWidth = 40;
constexpr int32_t kHeight = 30;
constexpr PreviewArea kWholeGlass{0.0, 0.0, 215.9, 297.0};

// The dialog and its preview as the state routines see them; records what they set.
class FakeDialog : public UiStateHost {
 public:
  bool DialogWindowsExist() const override { return windows; }
  CropRect GetCropRect() const override { return crop; }
  // Counting the calls lets a test tell a crop that was set to its old value from one that was
  // never set.
  void SetCropRect(const CropRect& rect) override {
    crop = rect;
    ++cropSets;
  }
  PaneSize PreviewPaneSize() const override { return pane; }
  PreviewArea CurrentPreviewArea() const override { return area; }
  bool PreviewPresent() const override { return present; }
  bool PreviewZoomed() const override { return zoomed; }
  void MarkPreviewPresent() override { ++presentMarks; }
  void UpdateHistogramDisplay() override { ++histogramRefreshes; }

  // The defaults describe an open dialog on the whole glass with no crop and no preview. The 320 x
  // 440 pane is the one the pane file cases are written against, so changing it changes their
  // expected statuses.
  bool windows = true;
  CropRect crop{};
  PaneSize pane{320, 440};
  PreviewArea area = kWholeGlass;
  bool present = false;
  bool zoomed = false;
  int cropSets = 0;
  int presentMarks = 0;
  int histogramRefreshes = 0;
};

std::string Text(const CropRect& r) {
  std::ostringstream os;
  os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
  return os.str();
}

// Compares with a small tolerance because mirroring and moving a crop add and subtract doubles
// such as 215.9, which have no exact binary form.
void ExpectCropNear(const CropRect& actual, const CropRect& expected) {
  SCOPED_TRACE(::testing::Message() << "actual " << Text(actual) << ", expected " << Text(expected));
  EXPECT_NEAR(actual.left, expected.left, 1e-9);
  EXPECT_NEAR(actual.top, expected.top, 1e-9);
  EXPECT_NEAR(actual.right, expected.right, 1e-9);
  EXPECT_NEAR(actual.bottom, expected.bottom, 1e-9);
}

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// Creates the file, then hands back a stream that takes no bytes: every write fails,
// as on a full disk, after the file exists.
std::FILE* OpenWritesFail(const char* path, const char* mode) {
  // Other modes pass through, so reading still works while writing fails.
  if (std::strcmp(mode, "wb") != 0) return std::fopen(path, mode);
  std::FILE* created = std::fopen(path, "wb");
  if (created == nullptr) return nullptr;
  std::fclose(created);
  // A stream opened for reading refuses writes, and the file made above stays on disk for the code
  // under test to clean up.
  return std::fopen(path, "rb");
}

// Spells out the byte order instead of copying memory, so the expected files do not depend on the
// host. 320 is 0x140 and becomes 40 01 00 00. The cast to unsigned comes before the shift so that
// a negative word also gives its plain bit pattern.
Bytes LittleEndianWords(std::initializer_list<int32_t> words) {
  Bytes bytes;
  for (int32_t word : words) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(word) >> (8 * i)));
  }
  return bytes;
}

// Holds a closing dialog with session_ and a following one with next_. Both use the same settings
// and the same two paths, so whatever passes from one to the other must go through the stores.
class UiStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSession(&session_, &scanner_);
    InitSession(&next_, &nextScanner_);
    uiInfoPath_ = folder_.PathOf("uiinfo.tmp");
    cachePath_ = folder_.PathOf("preview.tmp");
    stores_.settings = &settings_;
    stores_.session = &session_;
    // The stores keep pointers into these strings, so the paths must not be reassigned after
    // SetUp.
    stores_.uiInfoPath = uiInfoPath_.c_str();
    stores_.previewCachePath = cachePath_.c_str();
  }

  void SetMirror(int32_t value) { ASSERT_EQ(settings_.WriteDword("ImageMirror", value), 0); }

  CropRect StoredCrop() {
    // No expected crop contains -1, so a value the read leaves untouched fails the comparison
    // instead of passing for an empty crop.
    double values[4] = {-1, -1, -1, -1};
    settings_.ReadBinary32("PreviewCrop", values);
    return CropRect{values[0], values[1], values[2], values[3]};
  }

  void StoreCrop(const CropRect& crop) {
    // Four doubles make the 32 bytes of the stored value, in the order left, top, right, bottom;
    // StoredCrop reads them back in the same order.
    const double values[4] = {crop.left, crop.top, crop.right, crop.bottom};
    ASSERT_EQ(settings_.WriteBinary32("PreviewCrop", values), 0);
  }

  // A dialog closing with a preview of the pattern in the session.
  void ShowPreview() {
    FillPatternPreview(&session_, kWidth, kHeight);
    dialog_.present = true;
  }

  // A preview cache as the zoom or an earlier dialog leaves it.
  void PutCacheFile() { WriteRecords(cachePath_, RecordsOf(GoodCache(kWidth, kHeight))); }

  // The next opening: a fresh session on `deviceId` and a fresh dialog with this pane.
  int LoadInNewDialog(int32_t deviceId = 240) {
    // next_ and nextDialog_ are members and are not renewed here. A test that loads more than once
    // must itself reset the counters it checks.
    next_.deviceId = deviceId;
    UiStateStores stores = stores_;
    stores.session = &next_;
    return LoadUiState(nextDialog_, stores);
  }

  // Looks at both sides: the dialog was not told of a preview, and the session holds neither a
  // pixel pointer nor the buffer behind it.
  void ExpectNothingRestored() {
    EXPECT_EQ(nextDialog_.presentMarks, 0);
    EXPECT_EQ(nextDialog_.histogramRefreshes, 0);
    EXPECT_EQ(next_.preview.image.pixels, nullptr);
    EXPECT_TRUE(next_.previewPixels.empty());
  }

  // A load uses the files up whether or not it succeeds, so that a later opening cannot pick up an
  // old preview.
  void ExpectBothFilesGone() {
    EXPECT_FALSE(Exists(uiInfoPath_));
    EXPECT_FALSE(Exists(cachePath_));
  }

  ScratchFolder folder_;
  std::string uiInfoPath_;
  std::string cachePath_;
  MemorySettings settings_;
  PreviewScanner scanner_;
  ScanSession session_;
  FakeDialog dialog_;
  UiStateStores stores_;

  PreviewScanner nextScanner_;
  ScanSession next_;
  FakeDialog nextDialog_;
};

// ---- the crop rectangle ------------------------------------------------------------

struct SaveCropCase {
  // shown is relative to the area's top left corner as the dialog displays it, while stored is in
  // glass coordinates and never mirrored.
  const char* label;
  PreviewArea area;
  CropRect shown;
  int32_t mirror;
  CropRect stored;
};

// GoogleTest finds this by argument lookup and prints the label in place of the raw bytes of the
// struct.
void PrintTo(const SaveCropCase& c, std::ostream* os) { *os << c.label; }

// The last case traced: the area is 100 wide, so mirroring 5..50 gives 50..95, and adding the
// area's left of 10 gives 60..105. Vertically only the top of 20 is added: 6..60 becomes 26..80.
const SaveCropCase kSaveCropCases[] = {
    // no crop: the whole preview area, on the glass
    {"zero_is_whole_area", kWholeGlass, {}, 0, {0.0, 0.0, 215.9, 297.0}},
    {"zero_mirrored_is_whole_area", kWholeGlass, {}, 1, {0.0, 0.0, 215.9, 297.0}},
    {"zero_in_zoomed_area", {10.0, 20.0, 110.0, 170.0}, {}, 0, {10.0, 20.0, 110.0, 170.0}},
    // a crop relative to the area, moved onto the glass
    {"crop_at_origin", {0.0, 0.0, 200.0, 300.0}, {5.0, 6.0, 50.0, 60.0}, 0, {5.0, 6.0, 50.0, 60.0}},
    {"crop_in_zoomed_area", {10.0, 20.0, 110.0, 170.0}, {5.0, 6.0, 50.0, 60.0}, 0, {15.0, 26.0, 60.0, 80.0}},
    // shown mirrored: mirrored back inside the area's width first
    {"crop_mirrored", {0.0, 0.0, 200.0, 300.0}, {5.0, 6.0, 50.0, 60.0}, 1, {150.0, 6.0, 195.0, 60.0}},
    {"crop_mirrored_in_zoomed_area", {10.0, 20.0, 110.0, 170.0}, {5.0, 6.0, 50.0, 60.0}, 1,
     {60.0, 26.0, 105.0, 80.0}},
};

class SaveCropTest : public UiStateTest, public ::testing::WithParamInterface<SaveCropCase> {};

TEST_P(SaveCropTest, StoresTheCropOnTheGlass) {
  SetMirror(GetParam().mirror);
  dialog_.area = GetParam().area;
  dialog_.crop = GetParam().shown;
  // There is no preview in this dialog, and saving still reports success.
  EXPECT_EQ(SaveUiState(dialog_, stores_), 0);
  ExpectCropNear(StoredCrop(), GetParam().stored);
}

// The labels become part of the test names, so they must be unique within the table and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Crops, SaveCropTest, ::testing::ValuesIn(kSaveCropCases),
                         [](const ::testing::TestParamInfo<SaveCropCase>& p) { return p.param.label; });

// The reverse of SaveCropCase: stored lies on the glass and shown is what the dialog must be
// given. Mirrored on 200 mm, 150..195 becomes 5..50.
struct LoadCropCase {
  const char* label;
  CropRect stored;
  int32_t mirror;
  CropRect shown;
};

void PrintTo(const LoadCropCase& c, std::ostream* os) { *os << c.label; }

// The dialog opens on the whole glass (200 mm wide here).
const LoadCropCase kLoadCropCases[] = {
    {"whole_area_shown_as_stored", {0.0, 0.0, 200.0, 300.0}, 0, {0.0, 0.0, 200.0, 300.0}},
    {"crop_shown_as_stored", {5.0, 6.0, 50.0, 60.0}, 0, {5.0, 6.0, 50.0, 60.0}},
    {"crop_shown_mirrored", {150.0, 6.0, 195.0, 60.0}, 1, {5.0, 6.0, 50.0, 60.0}},
    {"zero_stays_zero_when_mirrored", {}, 1, {}},
};

class LoadCropTest : public UiStateTest, public ::testing::WithParamInterface<LoadCropCase> {};

TEST_P(LoadCropTest, ShowsTheStoredCrop) {
  SetMirror(GetParam().mirror);
  StoreCrop(GetParam().stored);
  nextDialog_.area = {0.0, 0.0, 200.0, 300.0};
  // A starting value that no case expects, so the zero case passes only when the load really sets
  // a zero crop.
  nextDialog_.crop = {-1.0, -1.0, -1.0, -1.0};
  // No pane file exists here, so no preview can come back; the crop must be set regardless, and
  // the status is left unchecked.
  LoadInNewDialog();
  EXPECT_EQ(nextDialog_.cropSets, 1);
  ExpectCropNear(nextDialog_.crop, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Crops, LoadCropTest, ::testing::ValuesIn(kLoadCropCases),
                         [](const ::testing::TestParamInfo<LoadCropCase>& p) { return p.param.label; });

TEST_F(UiStateTest, CropSurvivesSaveAndLoadMirroredOrNot) {
  // The last crop touches the right edge: mirrored, 100.25..215.9 is stored as 0..115.65 and must
  // come back unchanged. The second covers the whole glass and returns as an explicit crop, not as
  // zero.
  const CropRect crops[] = {{5.0, 6.0, 50.0, 60.0}, {0.0, 0.0, 215.9, 297.0}, {100.25, 3.5, 215.9, 12.75}};
  for (int32_t mirror : {0, 1}) {
    for (const CropRect& crop : crops) {
      SCOPED_TRACE(::testing::Message() << "mirror " << mirror << ", crop " << Text(crop));
      SetMirror(mirror);
      dialog_.crop = crop;
      ASSERT_EQ(SaveUiState(dialog_, stores_), 0);
      // Cleared so that the crop of the previous round cannot satisfy the check.
      nextDialog_.crop = {};
      LoadInNewDialog();
      ExpectCropNear(nextDialog_.crop, crop);
    }
  }
}

TEST_F(UiStateTest, UnreadableStoredCropOpensWithoutCrop) {
  // Eight bytes where 32 are expected. With the mirror on, a zero crop run through the mirroring
  // would become 215.9 at left and right, so the fallback has to stay zero, and it must also
  // replace the crop the dialog already had.
  settings_.values["PreviewCrop"] = {regtype::kBinary, std::string(8, '\x11')};
  SetMirror(1);
  nextDialog_.crop = {1.0, 2.0, 3.0, 4.0};
  LoadInNewDialog();
  EXPECT_EQ(nextDialog_.cropSets, 1);
  EXPECT_TRUE(IsCropRectZero(nextDialog_.crop));
}

// ---- the pane size and the preview -------------------------------------------------

TEST_F(UiStateTest, PreviewComesBackOnceInTheNextDialog) {
  ShowPreview();
  ASSERT_EQ(SaveUiState(dialog_, stores_), 0);
  const Bytes expectedUiInfo = [] {
    // The length 23 counts the name with its final zero, 7 bytes, plus 16 bytes of data. The last
    // two data words are the pane's width and height.
    Bytes bytes = {'W', 'Q', 'R', 'F', 23, 0, 0, 0, 'U', 'i', 'I', 'n', 'f', 'o', 0};
    const Bytes words = LittleEndianWords({16, 0, 320, 440});
    bytes.insert(bytes.end(), words.begin(), words.end());
    return bytes;
  }();
  // Both files have to be examined before the load below, which removes them.
  EXPECT_EQ(ReadWholeFile(uiInfoPath_), expectedUiInfo);
  ASSERT_TRUE(Exists(cachePath_));

  EXPECT_EQ(LoadInNewDialog(), 0);
  EXPECT_EQ(nextDialog_.presentMarks, 1);
  EXPECT_EQ(nextDialog_.histogramRefreshes, 1);
  EXPECT_EQ(next_.previewPixels, session_.previewPixels);
  EXPECT_EQ(std::memcmp(&next_.preview.previewParams, &session_.preview.previewParams, sizeof(ScanParameters)), 0);
  ExpectBothFilesGone();

  // A third dialog finds nothing.
  FakeDialog third;
  // Uses session_, whose preview is still in memory: the status comes from the missing files, not
  // from an empty session.
  EXPECT_EQ(LoadUiState(third, stores_), 3);
  EXPECT_EQ(third.presentMarks, 0);
}

// Whatever the dialog shows at close, the cache afterwards holds exactly what it showed.
TEST_F(UiStateTest, CacheHoldsOnlyAShownUnzoomedPreview) {
  struct Case {
    const char* label;
    bool present;
    bool zoomed;
    bool cacheKept;
  };
  const Case cases[] = {
      {"shown", true, false, true},
      {"zoomed", true, true, false},  // the cache holds the whole-area preview kept for zoom undo
      {"none", false, false, false},
      {"none_zoomed", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The session has a preview and an older cache exists in every round, so the outcome depends
    // on the dialog's two flags alone.
    FillPatternPreview(&session_, kWidth, kHeight);
    PutCacheFile();
    dialog_.present = c.present;
    dialog_.zoomed = c.zoomed;
    EXPECT_EQ(SaveUiState(dialog_, stores_), 0);
    EXPECT_TRUE(Exists(uiInfoPath_));
    EXPECT_EQ(Exists(cachePath_), c.cacheKept);

    nextDialog_ = FakeDialog{};
    const int status = LoadInNewDialog();
    // The pane file matches in each round; 3 comes from the missing cache.
    EXPECT_EQ(status, c.cacheKept ? 0 : 3);
    EXPECT_EQ(nextDialog_.presentMarks, c.cacheKept ? 1 : 0);
    // next_ is the same session in each round, so the preview restored for the first case must be
    // gone again after the failing load of the second.
    if (!c.cacheKept) ExpectNothingRestored();
    ExpectBothFilesGone();
  }
}

TEST_F(UiStateTest, CacheOfAnotherDeviceIsNotRestored) {
  ShowPreview();
  ASSERT_EQ(SaveUiState(dialog_, stores_), 0);
  // The pane still matches, so the differing device id alone leads to 2, and the refused files are
  // removed all the same.
  EXPECT_EQ(LoadInNewDialog(241), 2);
  ExpectNothingRestored();
  ExpectBothFilesGone();
}

struct UiInfoCase {
  const char* label;
  Bytes file;  // empty: no file at all
  int status;
};

void PrintTo(const UiInfoCase& c, std::ostream* os) { *os << c.label; }

// Builds a file with one record: tag, length, name with its final zero, data. The length follows
// from name and data, so a record with short data, such as two words giving 7 + 8 = 15, is still
// well formed and fails for its content. Another name of the same length makes a foreign record.
Bytes UiInfoFile(const Bytes& data, const char* name = "UiInfo") {
  Bytes bytes = {'W', 'Q', 'R', 'F'};
  const Bytes length = LittleEndianWords({static_cast<int32_t>(std::strlen(name) + 1 + data.size())});
  bytes.insert(bytes.end(), length.begin(), length.end());
  bytes.insert(bytes.end(), name, name + std::strlen(name) + 1);
  bytes.insert(bytes.end(), data.begin(), data.end());
  return bytes;
}

// The next dialog's pane is 320 x 440.
const UiInfoCase kUiInfoCases[] = {
    {"same_pane", UiInfoFile(LittleEndianWords({16, 0, 320, 440})), 0},
    // another pane or a foreign record
    {"pane_narrower", UiInfoFile(LittleEndianWords({16, 0, 319, 440})), 2},
    {"pane_taller", UiInfoFile(LittleEndianWords({16, 0, 320, 441})), 2},
    {"first_word_not_16", UiInfoFile(LittleEndianWords({15, 0, 320, 440})), 2},
    {"second_word_not_0", UiInfoFile(LittleEndianWords({16, 1, 320, 440})), 2},
    // missing, short or not a record file
    {"no_file", {}, 3},
    {"record_short", UiInfoFile(LittleEndianWords({16, 0})), 3},
    {"other_record_only", UiInfoFile(LittleEndianWords({16, 0, 320, 440}), "UiInfx"), 3},
    {"not_a_record_file", Bytes{'X', 'Q', 'R', 'F', 0, 0, 0, 0}, 26},
};

class UiInfoTest : public UiStateTest, public ::testing::WithParamInterface<UiInfoCase> {};

TEST_P(UiInfoTest, OnlyTheSamePaneGetsThePreviewAndBothFilesGo) {
  FillPatternPreview(&session_, kWidth, kHeight);
  // The cache is written directly and is good in each case, so the pane file alone decides the
  // status.
  ASSERT_EQ(PreviewService(&session_, preview_service::kSave, const_cast<char*>(cachePath_.c_str()), 0), 0);
  if (!GetParam().file.empty()) WriteWholeFile(uiInfoPath_, GetParam().file);

  EXPECT_EQ(LoadInNewDialog(), GetParam().status);
  if (GetParam().status == 0) {
    EXPECT_EQ(nextDialog_.presentMarks, 1);
    EXPECT_EQ(next_.previewPixels, session_.previewPixels);
  } else {
    ExpectNothingRestored();
  }
  // The crop comes from the settings, so a rejected or missing preview must not keep it from being
  // set.
  EXPECT_EQ(nextDialog_.cropSets, 1);
  ExpectBothFilesGone();
}

INSTANTIATE_TEST_SUITE_P(Files, UiInfoTest, ::testing::ValuesIn(kUiInfoCases),
                         [](const ::testing::TestParamInfo<UiInfoCase>& p) { return p.param.label; });

// ---- failures while saving ---------------------------------------------------------

TEST_F(UiStateTest, FailingPaneWriteGivesThreeAndLeavesNoFile) {
  ShowPreview();
  PutCacheFile();  // an older cache must not outlive this failure either
  stores_.openUiInfo = OpenWritesFail;
  EXPECT_EQ(SaveUiState(dialog_, stores_), 3);
  ExpectBothFilesGone();
  // The crop is kept all the same.
  ExpectCropNear(StoredCrop(), {0.0, 0.0, 215.9, 297.0});
}

TEST_F(UiStateTest, FilesThatCannotBeCreatedGiveThree) {
  ShowPreview();
  // This folder is never created, so opening a file for writing inside it fails.
  const std::string missingFolder = folder_.PathOf("missing");
  {
    SCOPED_TRACE("pane file");
    const std::string path = missingFolder + "/uiinfo.tmp";
    UiStateStores stores = stores_;
    stores.uiInfoPath = path.c_str();
    PutCacheFile();
    EXPECT_EQ(SaveUiState(dialog_, stores), 3);
    // Without a pane file the cache could not be matched to a pane, so the older one must go too.
    EXPECT_FALSE(Exists(cachePath_));
  }
  {
    SCOPED_TRACE("preview cache");
    const std::string path = missingFolder + "/preview.tmp";
    UiStateStores stores = stores_;
    stores.previewCachePath = path.c_str();
    EXPECT_EQ(SaveUiState(dialog_, stores), 3);
    // The pane file stays although the cache failed. The block above never wrote to this path, so
    // the file comes from this save.
    EXPECT_TRUE(Exists(uiInfoPath_));
  }
}

TEST_F(UiStateTest, CropTheStoreRefusesGivesThreeAndTheRestIsSaved) {
  ShowPreview();
  settings_.refuseWrites.insert("PreviewCrop");
  // The refused crop shows in the status but does not stop the later steps: both files are still
  // written.
  EXPECT_EQ(SaveUiState(dialog_, stores_), 3);
  EXPECT_TRUE(Exists(uiInfoPath_));
  EXPECT_TRUE(Exists(cachePath_));
}

TEST_F(UiStateTest, WithoutBothWindowsSaveTouchesNothing) {
  ShowPreview();
  PutCacheFile();
  const Bytes cacheBefore = ReadWholeFile(cachePath_);
  dialog_.windows = false;
  // A crop that would be worth storing, so that a write made in spite of the missing windows would
  // be noticed.
  dialog_.crop = {5.0, 6.0, 50.0, 60.0};
  EXPECT_EQ(SaveUiState(dialog_, stores_), 0);
  EXPECT_EQ(settings_.writes, 0);
  EXPECT_FALSE(Exists(uiInfoPath_));
  // Compared byte by byte, since an existence check would miss a rewritten cache. Here the older
  // cache stays, unlike after a failed pane write.
  EXPECT_EQ(ReadWholeFile(cachePath_), cacheBefore);
}

}  // namespace
}  // namespace tanzelot::test
