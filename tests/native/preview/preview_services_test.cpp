// The preview services: the cache survives a save and a load, anything else read from
// disk is refused before it sizes anything, and every service that reads the image
// stays inside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "scanner/tanzelot/engine/filters/convolution/auto_crop.h"
#include "scanner/tanzelot/engine/session/preview_image.h"
#include "scanner/tanzelot/engine/session/scan_session.h"
#include "tests/native/preview/preview_test_support.h"

namespace tanzelot::test {
namespace {

constexpr int32_t kWidth = 40;
constexpr int32_t kHeight = 30;
// Fills outputs before a call, so a slot the service leaves alone can be told apart from one it
// sets to zero.
constexpr int32_t kPoison = 0x5EED5EED;

// Compares every byte, reserved fields included, so both records must have been filled completely.
bool SameRecord(const ScanParameters& a, const ScanParameters& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// googletest builds a new fixture for each test, so every test starts with a session that has a
// scanner and no preview. scanner_ is declared before session_ and is therefore destroyed after
// it, which matters because the session calls the scanner it was given.
class PreviewServiceTest : public ::testing::Test {
 protected:
  void SetUp() override { InitSession(&session_, &scanner_); }

  int Service(int number, void* data, int size) { return PreviewService(&session_, number, data, size); }
  // The path travels in the data pointer with size 0. PreviewService takes that pointer as
  // non-const because other services write through it.
  int Load(const std::string& path) { return Service(preview_service::kLoad, const_cast<char*>(path.c_str()), 0); }
  int Save(const std::string& path) { return Service(preview_service::kSave, const_cast<char*>(path.c_str()), 0); }

  // The state the reset leaves: default records, no image, state 0.
  void ExpectResetPreview() {
    const PreviewImage& image = session_.preview.image;
    EXPECT_EQ(image.pixels, nullptr);
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.height, 0);
    EXPECT_EQ(image.bits, 0);
    EXPECT_TRUE(session_.previewPixels.empty());
    EXPECT_EQ(session_.preview.previewState, 0);
    EXPECT_TRUE(SameRecord(session_.preview.previewParams, PreviewDefaults()));
    EXPECT_TRUE(SameRecord(session_.preview.reloadParams, PreviewDefaults()));
  }

  PreviewScanner scanner_;
  ScanSession session_;
  ScratchFolder folder_;
};

// ---- reset, save, load -------------------------------------------------------------

TEST_F(PreviewServiceTest, ResetDropsImageAndTakesThePreviewDefaults) {
  FillPatternPreview(&session_, kWidth, kHeight);
  EXPECT_EQ(Service(preview_service::kReset, nullptr, 0), 0);
  ExpectResetPreview();
  // Two requests: the preview record and the reload record are both filled from the scanner's
  // preview defaults.
  EXPECT_EQ(scanner_.defaultModes, (std::vector<int>{defaults::kPreview, defaults::kPreview}));
}

TEST_F(PreviewServiceTest, SavedPreviewComesBackWholeInAnotherSession) {
  FillPatternPreview(&session_, kWidth, kHeight);
  const std::string path = folder_.PathOf("preview.cache");
  ASSERT_EQ(Save(path), 0);

  PreviewScanner otherScanner;
  ScanSession other;
  InitSession(&other, &otherScanner);
  ASSERT_EQ(PreviewService(&other, preview_service::kLoad, const_cast<char*>(path.c_str()), 0), 0);
  EXPECT_EQ(other.previewPixels, session_.previewPixels);
  // The pointer must refer to the loading session's own buffer, as an address cannot be carried
  // over in a file.
  EXPECT_EQ(other.preview.image.pixels, other.previewPixels.data());
  EXPECT_EQ(other.preview.image.width, kWidth);
  EXPECT_EQ(other.preview.image.height, kHeight);
  EXPECT_EQ(other.preview.image.bits, 24);
  EXPECT_EQ(other.preview.image.stride, kWidth * 3);
  EXPECT_TRUE(SameRecord(other.preview.previewParams, session_.preview.previewParams));
  EXPECT_TRUE(SameRecord(other.preview.reloadParams, session_.preview.reloadParams));
  EXPECT_EQ(other.preview.previewState, session_.preview.previewState);
  EXPECT_TRUE(std::equal(std::begin(other.preview.histogram), std::end(other.preview.histogram),
                         std::begin(session_.preview.histogram)));
}

TEST_F(PreviewServiceTest, CacheRecordsKeepTheirNamesAndOrder) {
  FillPatternPreview(&session_, 3, 2);
  const std::string path = folder_.PathOf("order.cache");
  ASSERT_EQ(Save(path), 0);
  const std::vector<uint8_t> bytes = ReadWholeFile(path);
  std::vector<std::string> names;
  std::vector<int32_t> lengths;
  // A record is 4 bytes, a 4-byte length, a zero-terminated name and the data; the length counts
  // name, terminator and data. PrevDevice has length 11 + 4 = 15, so the next record starts at 8 +
  // 15 = 23.
  for (size_t at = 0; at + 8 <= bytes.size();) {
    int32_t length;
    std::memcpy(&length, &bytes[at + 4], 4);
    names.emplace_back(reinterpret_cast<const char*>(&bytes[at + 8]));
    lengths.push_back(length - static_cast<int32_t>(names.back().size()) - 1);
    at += 8 + static_cast<size_t>(length);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"PrevDevice", "PrevParam", "ReloadParam", "PrevLine", "PrevHistogram",
                                             "PrevBits"}));
  // 888 is the size of a whole parameter record, 1024 is 256 counts of 4 bytes, and 18 is 3 x 2
  // pixels of 3 bytes without row padding.
  EXPECT_EQ(lengths, (std::vector<int32_t>{4, 888, 888, 4, 1024, 18}));
}

// Status 2 answers a missing path, 3 answers a missing preview or a file that cannot be created. A
// refused save must not leave a file with content behind.
TEST_F(PreviewServiceTest, SaveNeedsAPathAPreviewAndAWritableFile) {
  EXPECT_EQ(Service(preview_service::kSave, nullptr, 0), 2);
  const std::string path = folder_.PathOf("none.cache");
  EXPECT_EQ(Save(path), 3);  // no preview yet
  EXPECT_TRUE(ReadWholeFile(path).empty());
  FillPatternPreview(&session_, kWidth, kHeight);
  EXPECT_EQ(Save(folder_.PathOf("no-folder/preview.cache")), 3);
}

TEST_F(PreviewServiceTest, LoadedCacheReplacesTheCurrentPreview) {
  FillPatternPreview(&session_, 7, 5);
  const CacheContent cache = GoodCache(kWidth, kHeight);
  const std::string path = folder_.PathOf("good.cache");
  WriteRecords(path, RecordsOf(cache));
  ASSERT_EQ(Load(path), 0);
  EXPECT_EQ(session_.previewPixels, cache.bits);
  EXPECT_EQ(session_.preview.image.width, kWidth);
  EXPECT_TRUE(SameRecord(session_.preview.reloadParams, cache.reloadParams));
  EXPECT_EQ(session_.preview.previewState, cache.state);
  EXPECT_EQ(session_.preview.histogram[10], cache.histogram[10]);
}

// One broken cache. The hooks run from the inside out: editContent changes values before they
// become records, editRecords changes lengths or drops records, and editBytes patches the written
// file. A null hook is skipped, and status is what the load must return.
struct LoadCase {
  const char* label;
  std::function<void(CacheContent&)> editContent;
  std::function<void(std::vector<NamedRecord>&)> editRecords;
  int status;
  std::function<void(std::vector<uint8_t>&)> editBytes = nullptr;
};

// googletest finds this overload by argument-dependent lookup and prints the label in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.label; }

// Returns end() when the name is absent. The callers use the result unchecked, so the name must be
// one that RecordsOf writes.
std::vector<NamedRecord>::iterator Find(std::vector<NamedRecord>& records, const char* name) {
  return std::find_if(records.begin(), records.end(), [name](const NamedRecord& r) { return r.name == name; });
}

// Status 2 means that a record's content or length was refused, 3 that a record is missing, and 25
// and 26 that the record structure itself is broken. In the last case the patched byte is the top
// byte of a 32-bit length, so 0x80 makes the length negative.
const LoadCase kLoadCases[] = {
    // another device or preview geometry
    {"other_device", [](CacheContent& c) { c.device = 241; }, nullptr, 2},
    {"other_scan_width", [](CacheContent& c) { c.previewParams.scanWidth += 1; }, nullptr, 2},
    {"other_scan_height", [](CacheContent& c) { c.previewParams.scanHeight = 0; }, nullptr, 2},
    // image size that does not match or cannot be
    {"bits_one_byte_short", [](CacheContent& c) { c.bits.pop_back(); }, nullptr, 2},
    {"bits_one_byte_long", [](CacheContent& c) { c.bits.push_back(0); }, nullptr, 2},
    {"out_width_zero", [](CacheContent& c) { c.previewParams.outWidth = 0; }, nullptr, 2},
    {"out_height_negative",
     [](CacheContent& c) {
       c.previewParams.outHeight = -kHeight;
       c.state = 0;
     },
     nullptr, 2},
    // 0x55555556 x 3 wraps to 2 in 32 bits
    {"size_wraps_in_32_bits",
     [](CacheContent& c) {
       c.previewParams.outWidth = 0x55555556;
       c.previewParams.outHeight = 1;
       c.state = 0;
       // Two bytes are just what the wrapped size asks for, so a 32-bit calculation would accept
       // this length. State 0 keeps the state from being past the last line, as the image has one
       // row only.
       c.bits.assign(2, 0);
     },
     nullptr, 2},
    {"size_beyond_the_limit",
     [](CacheContent& c) {
       c.previewParams.outWidth = 100000;
       c.previewParams.outHeight = 100000;
     },
     nullptr, 2},
    // INT_MAX x INT_MAX x 3 overflows even a 64-bit product
    {"sides_near_2_to_31",
     [](CacheContent& c) {
       c.previewParams.outWidth = INT_MAX;
       c.previewParams.outHeight = INT_MAX;
       // The low 32 bits of INT_MAX x INT_MAX x 3 are 3, so these three bytes would match a size
       // cut to 32 bits.
       c.bits.assign(3, 0);
     },
     nullptr, 2},
    // counts and indexes the preview code uses later
    {"tone_curve_count_17", [](CacheContent& c) { c.previewParams.toneCurvePointCount[2] = 17; }, nullptr, 2},
    {"tone_curve_count_negative", [](CacheContent& c) { c.previewParams.toneCurvePointCount[0] = -1; }, nullptr, 2},
    {"reload_tone_curve_count_huge", [](CacheContent& c) { c.reloadParams.toneCurvePointCount[3] = INT_MAX; },
     nullptr, 2},
    {"state_past_last_line", [](CacheContent& c) { c.state = kHeight + 1; }, nullptr, 2},
    {"state_negative", [](CacheContent& c) { c.state = -1; }, nullptr, 2},
    // records of the wrong length or missing
    {"device_record_eight_bytes", nullptr, [](std::vector<NamedRecord>& r) { Find(r, "PrevDevice")->data.resize(8); },
     2},
    {"params_record_short", nullptr, [](std::vector<NamedRecord>& r) { Find(r, "PrevParam")->data.resize(880); }, 2},
    {"histogram_record_short", nullptr,
     [](std::vector<NamedRecord>& r) { Find(r, "PrevHistogram")->data.resize(1020); }, 2},
    {"bits_record_missing", nullptr, [](std::vector<NamedRecord>& r) { r.erase(Find(r, "PrevBits")); }, 3},
    {"state_record_missing", nullptr, [](std::vector<NamedRecord>& r) { r.erase(Find(r, "PrevLine")); }, 3},
    // not a cache at all
    {"not_a_record_file", nullptr, nullptr, 26, [](std::vector<uint8_t>& b) { b[0] = 'X'; }},
    // "PrevDevice" takes 8 + 11 + 4 bytes; the top byte of the next record's length
    {"broken_record_length", nullptr, nullptr, 25, [](std::vector<uint8_t>& b) { b[23 + 7] = 0x80; }},
};

class PreviewLoadRefusalTest : public PreviewServiceTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(PreviewLoadRefusalTest, RefusesAndResetsThePreview) {
  const LoadCase& c = GetParam();
  // An image of another size is in place first, so the reset that follows the refusal has
  // something to drop.
  FillPatternPreview(&session_, 9, 4);
  CacheContent cache = GoodCache(kWidth, kHeight);
  if (c.editContent) c.editContent(cache);
  std::vector<NamedRecord> records = RecordsOf(cache);
  if (c.editRecords) c.editRecords(records);
  const std::string path = folder_.PathOf("bad.cache");
  WriteRecords(path, records);
  // The byte hook needs the finished file, so it is written, read back, patched and written again.
  if (c.editBytes) {
    std::vector<uint8_t> bytes = ReadWholeFile(path);
    c.editBytes(bytes);
    WriteWholeFile(path, bytes);
  }
  EXPECT_EQ(Load(path), c.status);
  ExpectResetPreview();
}

INSTANTIATE_TEST_SUITE_P(Caches, PreviewLoadRefusalTest, ::testing::ValuesIn(kLoadCases),
                         [](const ::testing::TestParamInfo<LoadCase>& p) { return p.param.label; });

TEST_F(PreviewServiceTest, LoadWithoutPathOrFileResets) {
  FillPatternPreview(&session_, kWidth, kHeight);
  EXPECT_EQ(Service(preview_service::kLoad, nullptr, 0), 2);
  ExpectResetPreview();
  FillPatternPreview(&session_, kWidth, kHeight);
  EXPECT_EQ(Load(folder_.PathOf("missing.cache")), 3);
  ExpectResetPreview();
}

TEST_F(PreviewServiceTest, LoadPassesOnTheScannersDefaultsFailure) {
  WriteRecords(folder_.PathOf("good.cache"), RecordsOf(GoodCache(kWidth, kHeight)));
  // The cache itself is good, so the 7 can only come from the scanner, which the load asks for its
  // preview defaults.
  scanner_.defaultsStatus = 7;
  EXPECT_EQ(Load(folder_.PathOf("good.cache")), 7);
  EXPECT_EQ(session_.preview.image.pixels, nullptr);
}

// ---- histogram bars ----------------------------------------------------------------

struct BarsCase {
  const char* label;
  std::vector<std::pair<int, uint32_t>> counts;  // bin, count; other bins 0
  int fill;                                      // count of every other bin
  std::vector<std::pair<int, int>> bars;         // bin, bar; other bins `otherBar`
  // -1 marks the case with the low tail, for which the test itself fills bins 100 to 227. In the
  // other cases this is the bar of each bin not listed in bars.
  int otherBar;
};

void PrintTo(const BarsCase& c, std::ostream* os) { *os << c.label; }

const BarsCase kBarsCases[] = {
    // one bin: the sum stays 255 and the stretch passes 1000 at its second step
    {"all_in_one_bin", {{77, 5000}}, 0, {{77, 255}}, 0},
    {"two_bins_stretched_to_full", {{50, 1000}, {60, 500}}, 0, {{50, 255}, {60, 255}}, 0},
    // 128 bins of 1 beside a peak of 100: the third pass covers a quarter of the area
    // (stretch 49.89), so each small bar is 127
    {"long_low_tail", {{7, 100}}, 0, {{7, 255}}, -1},
    {"flat_histogram_needs_no_stretch", {}, 9, {}, 255},
    {"empty_histogram", {}, 0, {}, 0},
};

class HistogramBarsTest : public PreviewServiceTest, public ::testing::WithParamInterface<BarsCase> {};

TEST_P(HistogramBarsTest, Bars) {
  const BarsCase& c = GetParam();
  FillPatternPreview(&session_, kWidth, kHeight);
  std::fill(std::begin(session_.preview.histogram), std::end(session_.preview.histogram), c.fill);
  std::vector<int> expected(256, c.otherBar);
  if (c.otherBar < 0) {
    std::fill(expected.begin(), expected.end(), 0);
    // A count of 1 beside the peak of 100 gives 255 / 100 = 2.55, and 2.55 x 49.89 = 127.2, so the
    // bar is 127.
    for (int i = 100; i < 228; ++i) {
      session_.preview.histogram[i] = 1;
      expected[i] = 127;
    }
  }
  for (const auto& [bin, count] : c.counts) session_.preview.histogram[bin] = count;
  for (const auto& [bin, bar] : c.bars) expected[bin] = bar;

  // One guard byte on either side of the 256 bars shows a write outside the range the service was
  // given.
  uint8_t bars[258];
  std::memset(bars, 0xCD, sizeof bars);
  ASSERT_EQ(Service(preview_service::kHistogramBars, bars + 1, 256), 0);
  EXPECT_EQ(std::vector<int>(bars + 1, bars + 257), expected);
  EXPECT_EQ(bars[0], 0xCD);
  EXPECT_EQ(bars[257], 0xCD);
}

INSTANTIATE_TEST_SUITE_P(Histograms, HistogramBarsTest, ::testing::ValuesIn(kBarsCases),
                         [](const ::testing::TestParamInfo<BarsCase>& p) { return p.param.label; });

TEST_F(PreviewServiceTest, HistogramBarsWithoutImageAreClearedAndAnswerThree) {
  session_.preview.histogram[3] = 10;
  uint8_t bars[256];
  std::memset(bars, 0xCD, sizeof bars);
  EXPECT_EQ(Service(preview_service::kHistogramBars, bars, 256), 3);
  EXPECT_TRUE(std::all_of(std::begin(bars), std::end(bars), [](uint8_t b) { return b == 0; }));
  // The size and the pointer are checked before the image: the session still has no preview, yet
  // these calls answer 2 and not 3.
  EXPECT_EQ(Service(preview_service::kHistogramBars, bars, 255), 2);
  EXPECT_EQ(Service(preview_service::kHistogramBars, nullptr, 256), 2);
}

// ---- pixel colour ------------------------------------------------------------------

struct PixelCase {
  const char* label;
  int32_t x, y;
  int32_t colorReverse;
  int status;
};

void PrintTo(const PixelCase& c, std::ostream* os) { *os << c.label; }

const PixelCase kPixelCases[] = {
    {"origin", 0, 0, 0, 0},
    {"last_pixel", kWidth - 1, kHeight - 1, 0, 0},
    {"inside_reversed", 13, 21, 1, 0},
    {"reverse_only_when_one", 13, 21, 2, 0},
    // out of range
    {"x_negative", -1, 0, 0, 2},
    {"x_past_width", kWidth, 0, 0, 2},
    {"y_negative", 0, -1, 0, 2},
    {"y_past_height", 0, kHeight, 0, 2},
    {"x_huge", INT_MAX, 0, 0, 2},
    {"y_most_negative", 0, INT_MIN, 0, 2},
};

class PixelColourTest : public PreviewServiceTest, public ::testing::WithParamInterface<PixelCase> {};

// The record is ten 32-bit values, 40 bytes: x and y go in, eight values come out. The first three
// are the channels and the other five are zero; a refused pixel gives eight zeros, so no old
// colour is left. The eleventh value is a guard.
TEST_P(PixelColourTest, ReadsThePixelOrNothing) {
  const PixelCase& c = GetParam();
  FillPatternPreview(&session_, kWidth, kHeight);
  // The reversal follows the reload record. A value of 1 turns 200 into 255 - 200 = 55, and 2
  // changes nothing.
  session_.preview.reloadParams.colorReverse = c.colorReverse;
  int32_t record[11];
  std::fill(std::begin(record), std::end(record), kPoison);
  record[0] = c.x;
  record[1] = c.y;
  ASSERT_EQ(Service(preview_service::kPixelColour, record, 40), c.status);
  std::vector<int32_t> expected(8, 0);
  if (c.status == 0) {
    for (int ch = 0; ch < 3; ++ch) {
      const int32_t value = PreviewPatternByte(c.x, c.y, ch);
      expected[ch] = c.colorReverse == 1 ? 255 - value : value;
    }
  }
  EXPECT_EQ(std::vector<int32_t>(record + 2, record + 10), expected);
  EXPECT_EQ(record[0], c.x);
  EXPECT_EQ(record[1], c.y);
  EXPECT_EQ(record[10], kPoison);
}

INSTANTIATE_TEST_SUITE_P(Pixels, PixelColourTest, ::testing::ValuesIn(kPixelCases),
                         [](const ::testing::TestParamInfo<PixelCase>& p) { return p.param.label; });

TEST_F(PreviewServiceTest, PixelColourWithoutImageClearsTheOutputs) {
  int32_t record[10];
  std::fill(std::begin(record), std::end(record), kPoison);
  record[0] = 0;
  record[1] = 0;
  EXPECT_EQ(Service(preview_service::kPixelColour, record, 40), 3);
  EXPECT_TRUE(std::all_of(record + 2, record + 10, [](int32_t v) { return v == 0; }));
  // 39 bytes cannot hold the ten values, so the size refuses the call even with no image.
  EXPECT_EQ(Service(preview_service::kPixelColour, record, 39), 2);
}

// ---- content box and automatic levels ----------------------------------------------

void FillWhite(ScanSession* session) {
  std::fill(session->previewPixels.begin(), session->previewPixels.end(), 0xFF);
}

TEST_F(PreviewServiceTest, ContentBoxNeedsSixteenBytesAndAnImage) {
  ContentBox box[2];
  std::memset(box, 0x77, sizeof box);
  // A size other than 16 leaves the box alone, while the right size without an image clears it and
  // answers 3. The second box is a guard and keeps its 0x77 bytes.
  EXPECT_EQ(Service(preview_service::kContentBox, box, 8), 2);
  EXPECT_EQ(box[0].left, 0x77777777);
  EXPECT_EQ(Service(preview_service::kContentBox, box, 32), 2);
  EXPECT_EQ(box[0].left, 0x77777777);
  EXPECT_EQ(Service(preview_service::kContentBox, box, 16), 3);
  EXPECT_EQ(box[0].left, 0);
  EXPECT_EQ(box[0].bottom, 0);
  EXPECT_EQ(box[1].left, 0x77777777);
}

TEST_F(PreviewServiceTest, ContentBoxOfWhitePreviewIsTheWholeImage) {
  FillPatternPreview(&session_, kWidth, kHeight);
  FillWhite(&session_);
  ContentBox box;
  std::memset(&box, 0x77, sizeof box);
  ASSERT_EQ(Service(preview_service::kContentBox, &box, 16), 0);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.top, 0);
  // right and bottom lie one past the last pixel: 40 and 30 for columns 0 to 39 and rows 0 to 29.
  // A page with nothing on it gives the full image, not an empty box.
  EXPECT_EQ(box.right, kWidth);
  EXPECT_EQ(box.bottom, kHeight);
}

TEST_F(PreviewServiceTest, ContentBoxFindsADarkBlock) {
  FillPatternPreview(&session_, kWidth, kHeight);
  FillWhite(&session_);
  for (int32_t y = 10; y < 20; ++y) {
    for (int32_t x = 12; x < 28; ++x) std::memset(&session_.previewPixels[(y * kWidth + x) * 3], 0x10, 3);
  }
  ContentBox box{};
  ASSERT_EQ(Service(preview_service::kContentBox, &box, 16), 0);
  // The block covers columns 12 to 27 and rows 10 to 19. The box may be larger than the block, so
  // the checks ask that it encloses the block and still leaves a margin at the left and right.
  EXPECT_LE(box.left, 12);
  EXPECT_LE(box.top, 10);
  EXPECT_GE(box.right, 27);
  EXPECT_GE(box.bottom, 19);
  EXPECT_GT(box.left, 0);
  EXPECT_LT(box.right, kWidth);
}

TEST_F(PreviewServiceTest, AutoLevelsOfWhitePreviewWriteFirstChannelOnly) {
  FillPatternPreview(&session_, 20, 10);  // 200 pixels: one percent is 2
  FillWhite(&session_);
  ScanParameters params;
  std::memset(&params, 0x5A, sizeof params);
  ScanParameters before = params;
  ASSERT_EQ(Service(preview_service::kAutoLevels, &params, sizeof params), 0);
  // Black and white points of 128 and 130 have their middle at 129; log2(129 / 128) is about
  // 0.0112, and 1000 x 0.98877 is cut to 988.
  EXPECT_EQ(params.blackPoint[0], 128);
  EXPECT_EQ(params.whitePoint[0], 130);
  EXPECT_EQ(params.gamma[0], 988);  // trunc(1000 x (1 - log2(129 / 128)))
  // Copying the three results into the old record lets the comparison show that no other byte
  // changed, the other channels included.
  before.blackPoint[0] = params.blackPoint[0];
  before.whitePoint[0] = params.whitePoint[0];
  before.gamma[0] = params.gamma[0];
  EXPECT_TRUE(SameRecord(params, before));
}

TEST_F(PreviewServiceTest, AutoLevelsNeedARecordAndAnImage) {
  ScanParameters params;
  std::memset(&params, 0x5A, sizeof params);
  const ScanParameters before = params;
  // Unlike the histogram bars and the pixel colour, a missing image does not clear the output
  // here: the record keeps its poison bytes through all three refusals.
  EXPECT_EQ(Service(preview_service::kAutoLevels, &params, sizeof params), 3);
  FillPatternPreview(&session_, kWidth, kHeight);
  EXPECT_EQ(Service(preview_service::kAutoLevels, &params, sizeof params - 1), 2);
  EXPECT_EQ(Service(preview_service::kAutoLevels, nullptr, sizeof params), 2);
  EXPECT_TRUE(SameRecord(params, before));
}

// ---- numbers without a service, missing session ------------------------------------

TEST_F(PreviewServiceTest, OtherNumbersDoNothing) {
  FillPatternPreview(&session_, kWidth, kHeight);
  const std::vector<uint8_t> pixels = session_.previewPixels;
  uint8_t data[1024];
  std::memset(data, 0xAB, sizeof data);
  for (int number : {INT_MIN, -1, 0, 4, 5, 6, 7, 8, 9, 14, 1000}) {
    SCOPED_TRACE(number);
    EXPECT_EQ(Service(number, data, sizeof data), 0);
    // A number without a service answers 0 even for a null session, so the number has to be looked
    // at before the session is.
    EXPECT_EQ(PreviewService(nullptr, number, data, sizeof data), 0);
  }
  EXPECT_TRUE(std::all_of(std::begin(data), std::end(data), [](uint8_t b) { return b == 0xAB; }));
  EXPECT_EQ(session_.previewPixels, pixels);
  EXPECT_TRUE(scanner_.defaultModes.empty());
  // The numbers that do have a service refuse a null session with 2.
  for (int number : {1, 2, 3, 10, 11, 12, 13}) EXPECT_EQ(PreviewService(nullptr, number, data, 16), 2);
}

// ---- rows in and out ---------------------------------------------------------------

TEST_F(PreviewServiceTest, RowsCopyWholeStrideInBothDirections) {
  FillPatternPreview(&session_, kWidth, kHeight);
  const size_t stride = kWidth * 3;
  std::vector<uint8_t> row(stride + 2, 0xCD);
  // The copy starts at row[1], so its 120 bytes end at row[stride], the third channel of the last
  // pixel; row[0] and row[stride + 1] are guards.
  ASSERT_EQ(PreviewLineOut(&session_, kHeight - 1, row.data() + 1), 0);
  EXPECT_EQ(row[1], PreviewPatternByte(0, kHeight - 1, 0));
  EXPECT_EQ(row[stride], PreviewPatternByte(kWidth - 1, kHeight - 1, 2));
  EXPECT_EQ(row[0], 0xCD);
  EXPECT_EQ(row[stride + 1], 0xCD);

  std::vector<uint8_t> in(stride);
  for (size_t i = 0; i < stride; ++i) in[i] = static_cast<uint8_t>(i * 7);
  ASSERT_EQ(PreviewLineIn(&session_, 0, in.data()), 0);
  EXPECT_TRUE(std::equal(in.begin(), in.end(), session_.previewPixels.begin()));
  // The first byte of the second row still has its pattern, so the write stopped at the stride.
  EXPECT_EQ(session_.previewPixels[stride], PreviewPatternByte(0, 1, 0));
}

TEST_F(PreviewServiceTest, RowsOutsideTheImageOrWithoutPixelsAreRefused) {
  std::vector<uint8_t> row(kWidth * 3, 0xCD);
  EXPECT_EQ(PreviewLineOut(&session_, 0, row.data()), 3);
  EXPECT_EQ(PreviewLineIn(&session_, 0, row.data()), 3);
  FillPatternPreview(&session_, kWidth, kHeight);
  const std::vector<uint8_t> pixels = session_.previewPixels;
  // Valid lines are 0 to 29. With the extremes of int, line x stride would overflow 32 bits if it
  // were worked out before the range check.
  for (int32_t line : {-1, kHeight, kHeight + 1, INT_MAX, INT_MIN}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(PreviewLineOut(&session_, line, row.data()), 2);
    EXPECT_EQ(PreviewLineIn(&session_, line, row.data()), 2);
  }
  EXPECT_TRUE(std::all_of(row.begin(), row.end(), [](uint8_t b) { return b == 0xCD; }));
  EXPECT_EQ(session_.previewPixels, pixels);
  EXPECT_EQ(PreviewLineOut(&session_, 0, nullptr), 2);
  EXPECT_EQ(PreviewLineOut(nullptr, 0, row.data()), 2);
}

// ---- the preview image itself ------------------------------------------------------

TEST_F(PreviewServiceTest, ImageTooLargeKeepsItsSizeButNoPixels) {
  // past the limit; sides whose product overflows 64 bits; one side alone too long
  const int32_t kSizes[][2] = {{100000, 100000}, {INT_MAX, INT_MAX}, {INT_MAX, 1}, {1, 0x5555556}};
  // The last size is 89478486 rows of 3 bytes, 268435458 in all: two bytes past 2^28.
  for (const auto& size : kSizes) {
    SCOPED_TRACE(std::to_string(size[0]) + " x " + std::to_string(size[1]));
    // Each round starts with a good preview, so old pixels that survive the failed call would
    // show.
    FillPatternPreview(&session_, kWidth, kHeight);
    EXPECT_EQ(MakePreviewImage(&session_, size[0], size[1], 0xFF), 1);
    const PreviewImage& image = session_.preview.image;
    // The size stays although there are no pixels, so a width and height above zero do not prove
    // that there is an image to read.
    EXPECT_EQ(image.width, size[0]);
    EXPECT_EQ(image.height, size[1]);
    EXPECT_EQ(image.bits, 24);
    EXPECT_EQ(image.pixels, nullptr);
    EXPECT_TRUE(session_.previewPixels.empty());
    // Every service that reads the image now answers 3.
    uint8_t buffer[256];
    int32_t record[10] = {};
    ContentBox box;
    ScanParameters params;
    EXPECT_EQ(Service(preview_service::kHistogramBars, buffer, 256), 3);
    EXPECT_EQ(Service(preview_service::kPixelColour, record, sizeof record), 3);
    EXPECT_EQ(Service(preview_service::kContentBox, &box, sizeof box), 3);
    EXPECT_EQ(Service(preview_service::kAutoLevels, &params, sizeof params), 3);
    EXPECT_EQ(PreviewLineOut(&session_, 0, buffer), 3);
    EXPECT_EQ(Save(folder_.PathOf("x.cache")), 3);
  }
}

TEST_F(PreviewServiceTest, ImageIsFilledAndEmptySizesDropIt) {
  ASSERT_EQ(MakePreviewImage(&session_, 5, 4, 0xFF), 0);
  EXPECT_EQ(session_.preview.image.stride, 15);
  EXPECT_EQ(session_.previewPixels, std::vector<uint8_t>(60, 0xFF));
  EXPECT_EQ(session_.preview.image.pixels, session_.previewPixels.data());
  // With a side of zero or less the old image is dropped and the width goes back to 0, unlike an
  // image that is too large, which keeps its size.
  EXPECT_EQ(MakePreviewImage(&session_, 0, 4, 0xFF), 2);
  EXPECT_EQ(session_.preview.image.pixels, nullptr);
  EXPECT_EQ(session_.preview.image.width, 0);
  EXPECT_EQ(MakePreviewImage(&session_, 5, -1, 0xFF), 2);
  EXPECT_TRUE(session_.previewPixels.empty());
}

// ---- the session's scanner calls ---------------------------------------------------

TEST_F(PreviewServiceTest, ScannerCallsPassThroughAndNeedAScanner) {
  scanner_.queryAnswer = 41;
  int buffer = 0;
  EXPECT_EQ(SessionQuery(&session_, 25, &buffer, 4), 41);
  ASSERT_EQ(scanner_.queries.size(), 1u);
  // The session adds index 0 and hands the rest over as given; the scanner's answer comes back
  // unchanged.
  EXPECT_EQ(scanner_.queries[0].code, 25);
  EXPECT_EQ(scanner_.queries[0].index, 0);
  EXPECT_EQ(scanner_.queries[0].buffer, &buffer);
  EXPECT_EQ(scanner_.queries[0].size, 4);

  EXPECT_EQ(SetFileScannerPath(&session_), 0);
  ASSERT_EQ(scanner_.strings.size(), 1u);
  EXPECT_EQ(scanner_.strings[0].code, 3);
  EXPECT_EQ(scanner_.strings[0].index, 0);
  EXPECT_EQ(scanner_.strings[0].text, "C:\\wq_filescan.tif");
  EXPECT_EQ(scanner_.strings[0].size, 0);

  // InitSession is not called, so this session has no scanner, and its calls answer 2 as
  // SessionQuery does for a null session.
  ScanSession bare;
  ScanParameters params;
  EXPECT_EQ(SessionQuery(&bare, 25, &buffer, 4), 2);
  EXPECT_EQ(SetFileScannerPath(&bare), 2);
  EXPECT_EQ(SessionDefaultParameters(&bare, &params, 1), 2);
  EXPECT_EQ(SessionQuery(nullptr, 25, &buffer, 4), 2);
}

TEST_F(PreviewServiceTest, DefaultsOfTheFirstThreeModesStartFromTheBuiltInRecord) {
  for (int mode = 0; mode <= 4; ++mode) {
    SCOPED_TRACE(mode);
    ScanParameters params;
    std::memset(&params, 0x5A, sizeof params);
    ASSERT_EQ(SessionDefaultParameters(&session_, &params, mode), 0);
    // The built-in defaults leave reserved6 at 0, so finding 1000 + mode shows that the scanner's
    // values went in after them. In modes 3 and 4 the poison stays in gamma and the curve counts,
    // so neither equals its built-in value.
    EXPECT_EQ(params.reserved6, 1000 + mode);  // the scanner saw it
    const bool fromBuiltIn = mode <= 2;
    EXPECT_EQ(params.gamma[1] == 1000, fromBuiltIn);
    EXPECT_EQ(params.toneCurvePointCount[0] == 2, fromBuiltIn);
  }
  EXPECT_EQ(scanner_.defaultModes, (std::vector<int>{0, 1, 2, 3, 4}));
}

}  // namespace
}  // namespace tanzelot::test
