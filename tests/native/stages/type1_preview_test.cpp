// Preview pages fill the preview image and its histogram; re-processing pages take
// their lines from that image and never call the scanner.
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "scanner/tanzelot/engine/stages/scan_type.h"
#include "scanner/tanzelot/engine/stages/type1_scan.h"
#include "tests/native/stages/fake_scanner.h"
#include "tests/native/stages/reference_chain.h"
#include "tests/native/stages/stage_test_support.h"

namespace tanzelot::test {
namespace {

constexpr uint32_t kPreviewType = scan_type::kType1 | scan_type::kPreview;
// The mode bit is added to the plain type; the two modes differ in whether the scanner or the
// preview image supplies the lines.
constexpr uint32_t kReprocessType = scan_type::kType1 | scan_type::kReprocess;

// One row drives both tests below. The re-processing test uses the out size for its image, and the
// scan size only for a scanner that must stay idle.
struct PreviewCase {
  const char* name;
  uint32_t scanFormat;
  int32_t outBits;
  int32_t scanWidth, scanLines, outWidth, outLines;
  int32_t sharpness, brightness, hue;
};

// Formats whose own lines are narrower than a 24-bit line (1 and 8) or wider (48) are
// the ones whose preview lines must still fit the stage's buffer.
constexpr PreviewCase kPreviewCases[] = {
    {"bw_to_bw", 1, 1, 40, 20, 21, 11, 0, 0, 0},
    {"photo_to_bw", format::kHalftone, 1, 33, 15, 33, 15, 0, 0, 0},
    {"grey_to_grey", 8, 8, 30, 18, 15, 9, 2, 20, 0},
    {"grey_to_bw", 8, 1, 12, 8, 25, 17, 0, 0, 0},
    {"colour", 24, 24, 26, 16, 13, 8, 1, -15, 60},
    {"colour_to_grey", 24, 8, 26, 16, 26, 16, 0, 0, 0},
    {"wide_colour", 48, 24, 20, 14, 41, 30, -1, 10, -45},
    {"wide_colour_to_grey", 48, 8, 20, 14, 10, 7, 0, 0, 0},
};

ScanParameters ParametersOf(const PreviewCase& c) {
  ScanParameters p = PageParameters(c.scanFormat, c.outBits, c.outWidth, c.outLines);
  p.sharpness = c.sharpness;
  p.brightness[0] = c.brightness;
  p.hue = c.hue;
  return p;
}

// Cases print as their names in test listings.
void PrintTo(const PreviewCase& c, std::ostream* os) { *os << c.name; }

class Type1PreviewTest : public ::testing::TestWithParam<PreviewCase> {};

// Checks the preview in two halves: scanned lines to preview image, then preview image to page
// lines. A failure thus shows which half went wrong.
TEST_P(Type1PreviewTest, PreviewFillsImageAndHistogramAndGivesTheChainsLines) {
  const PreviewCase& c = GetParam();
  FakeScanner scanner(c.scanWidth, c.scanLines);
  WqScan_Type1 stage;
  ASSERT_EQ(stage.AttachScanner(&scanner, nullptr, kPreviewType), 0);
  // The block is made on the heap and handed to the stage as a plain pointer, so it has to live
  // until the page is over.
  auto block = std::make_unique<ScanPreviewBlock>();
  OwnedPreviewImage image;
  image.Attach(block.get(), c.outWidth, c.outLines, 0x5A);

  ScanParameters p = ParametersOf(c);
  const PageResult page = RunPage(&stage, p, block.get());
  ASSERT_EQ(page.startStatus, 0);
  EXPECT_EQ(page.failedReadStatus, 0);
  EXPECT_TRUE(page.guardsIntact);
  // The scanner was asked for colour, the caller's record kept its format.
  EXPECT_EQ(scanner.formatAsked, format::kColour);
  // The format is kept although the scanner delivered colour, so a later pass can still tell what
  // the page was asked to be.
  EXPECT_EQ(block->previewParams.scanFormat, c.scanFormat);
  // The scan width recorded for reloading is the scanner's own, not the output width: 40 rather
  // than 21 for "bw_to_bw".
  EXPECT_EQ(block->reloadParams.scanWidth, c.scanWidth);
  EXPECT_EQ(scanner.linesRead, c.scanLines);

  p.scanWidth = c.scanWidth;
  p.scanHeight = c.scanLines;
  // The expected scan is colour whatever format the case names, because that is what the scanner
  // was asked for.
  const Image scanned = PatternPage(format::kColour, c.scanWidth, c.scanLines);
  uint32_t histogram[256] = {};
  for (const auto& line : scanned) {
    // All three channels count into the same 256 bins, straight from the scanned bytes and before
    // any size change. The "colour" case gives 26 * 16 * 3 = 1248 counts.
    for (uint8_t v : line) ++histogram[v];
  }
  // Asserts rather than expects, so that one wrong histogram reports its first bad bin instead of
  // up to 256 lines.
  for (int i = 0; i < 256; ++i) ASSERT_EQ(block->histogram[i], histogram[i]) << "bin " << i;

  const Image previewLines = ReferencePreviewImage(p, scanned);
  for (int32_t y = 0; y < c.outLines; ++y) {
    // Rows are packed at 3 bytes per pixel without padding. At width 13 a row takes 39 bytes, so
    // row 2 starts at byte 78.
    const uint8_t* row = image.pixels.data() + static_cast<size_t>(y) * c.outWidth * 3;
    ASSERT_EQ(std::vector<uint8_t>(row, row + c.outWidth * 3), previewLines[y]) << "row " << y;
  }
  // The page lines are derived from the preview rows, not from the scan, because that is also the
  // path re-processing takes.
  EXPECT_EQ(page.lines, ReferenceFromPreviewLines(p, previewLines));
}

// Fills the preview image by hand, so the result cannot depend on an earlier preview page or on
// the scanner's lines.
TEST_P(Type1PreviewTest, ReprocessingReadsThePreviewImageWithoutTheScanner) {
  const PreviewCase& c = GetParam();
  FakeScanner scanner(c.scanWidth, c.scanLines);
  WqScan_Type1 stage;
  ASSERT_EQ(stage.AttachScanner(&scanner, nullptr, kReprocessType), 0);
  auto block = std::make_unique<ScanPreviewBlock>();
  OwnedPreviewImage image;
  image.Attach(block.get(), c.outWidth, c.outLines, 0);
  Image previewLines;
  for (int32_t y = 0; y < c.outLines; ++y) {
    previewLines.push_back(PatternLine(format::kColour, c.outWidth, y + 3));
    std::copy(previewLines.back().begin(), previewLines.back().end(),
              image.pixels.begin() + static_cast<ptrdiff_t>(y) * c.outWidth * 3);
  }

  ScanParameters p = ParametersOf(c);
  // The scan size equals the output size because the image already has its final size. For
  // "bw_to_bw" that is 21 x 11, though the scanner was built as 40 x 20.
  p.scanWidth = c.outWidth;  // as the preview recorded it
  p.scanHeight = c.outLines;
  const PageResult page = RunPage(&stage, p, block.get());
  ASSERT_EQ(page.startStatus, 0);
  EXPECT_EQ(page.failedReadStatus, 0);
  EXPECT_EQ(page.endStatus, 0);
  EXPECT_TRUE(page.guardsIntact);
  // The scanner is attached, but no page is started, read or ended on it.
  EXPECT_EQ(scanner.startPages, 0);
  EXPECT_EQ(scanner.linesRead, 0);
  EXPECT_TRUE(scanner.endPageStatuses.empty());
  EXPECT_EQ(block->reloadParams.outWidth, c.outWidth);
  EXPECT_EQ(page.lines, ReferenceFromPreviewLines(p, previewLines));
}

INSTANTIATE_TEST_SUITE_P(Formats, Type1PreviewTest, ::testing::ValuesIn(kPreviewCases),
                         [](const ::testing::TestParamInfo<PreviewCase>& caseInfo) { return caseInfo.param.name; });

// An index past the preview image's height is refused instead of written or read.
TEST(Type1PreviewBoundsTest, LinesPastTheImageHeightAreRefused) {
  struct Case {
    const char* name;
    uint32_t scanType;
  } const kCases[] = {{"preview", kPreviewType}, {"reprocess", kReprocessType}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    FakeScanner scanner(10, 6);
    WqScan_Type1 stage;
    ASSERT_EQ(stage.AttachScanner(&scanner, nullptr, c.scanType), 0);
    auto block = std::make_unique<ScanPreviewBlock>();
    OwnedPreviewImage image;
    image.Attach(block.get(), 10, 4, 0x40);  // two rows short of the page
    // The two missing rows would take 2 * 30 = 60 bytes, so 64 guard bytes cover a write to either
    // of them.
    std::vector<uint8_t> guard(64, kPoison);
    image.pixels.insert(image.pixels.end(), guard.begin(), guard.end());
    // Growing the vector may move its storage, so the block's pointer has to be set again before
    // the stage uses it.
    block->image.pixels = image.pixels.data();

    ScanParameters p = PageParameters(24, 24, 10, 6);
    p.scanWidth = 10;
    p.scanHeight = 6;
    const PageResult page = RunPage(&stage, p, block.get());
    // A short image does not stop the page from starting; the refusal comes with the first line
    // that has no row.
    ASSERT_EQ(page.startStatus, 0);
    EXPECT_EQ(page.linesRead, 4);
    EXPECT_EQ(page.failedReadStatus, 2);
    EXPECT_TRUE(std::all_of(image.pixels.end() - 64, image.pixels.end(),
                            [](uint8_t v) { return v == kPoison; }));
  }
}

// A missing block is refused in StartScan itself, before the scanner's StartPage, so there is no
// page to end.
TEST(Type1PreviewBoundsTest, PreviewModesNeedThePreviewBlock) {
  for (uint32_t type : {kPreviewType, kReprocessType}) {
    FakeScanner scanner(10, 6);
    WqScan_Type1 stage;
    ASSERT_EQ(stage.AttachScanner(&scanner, nullptr, type), 0);
    ScanParameters p = PageParameters(24, 24, 10, 6);
    EXPECT_EQ(stage.StartScan(&p, nullptr), 2);
    EXPECT_EQ(scanner.startPages, 0);
    EXPECT_FALSE(stage.PageStarted());
  }
}

}  // namespace
}  // namespace tanzelot::test
