// The direct and resizing stages.
#include <gtest/gtest.h>

#include <ostream>

#include <memory>
#include <vector>

#include "scanner/tanzelot/engine/stages/direct_scan.h"
#include "scanner/tanzelot/engine/stages/resize_scan.h"
#include "scanner/tanzelot/engine/stages/scan_type.h"
#include "tests/native/stages/fake_scanner.h"
#include "tests/native/stages/reference_chain.h"
#include "tests/native/stages/stage_test_support.h"

namespace tanzelot::test {
namespace {

// Any kind other than kDirect yields the resizing stage, so a new kind needs its own branch here.
std::unique_ptr<WqScan_BaseScan> MakeStage(uint32_t kind) {
  if (kind == scan_type::kDirect) return std::make_unique<WqScan_DirectScan>();
  return std::make_unique<WqScan_ResizeScan>();
}

TEST(DirectScanTest, LinesAreTheScannersLines) {
  FakeScanner scanner(19, 6);
  WqScan_DirectScan stage;
  ASSERT_EQ(stage.AttachScanner(&scanner, nullptr, scan_type::kDirect), 0);
  // Scan and output share 24 bits and 19 x 6 pixels, so each 57-byte line must arrive unchanged.
  const PageResult page = RunPage(&stage, PageParameters(24, 24, 19, 6), nullptr);
  ASSERT_EQ(page.startStatus, 0);
  EXPECT_TRUE(page.guardsIntact);
  EXPECT_EQ(page.lines, PatternPage(24, 19, 6));
  EXPECT_EQ(scanner.endPageStatuses, std::vector<int>{0});
  EXPECT_EQ(stage.DetachScanner(), 0);
  EXPECT_EQ(scanner.endSessions, 1);
}

// Start, read and end answer 2 when nothing is attached, while detaching counts as success, so
// clean-up code may detach unconditionally.
TEST(DirectScanTest, WithoutAScannerEveryCallIsRefused) {
  WqScan_DirectScan stage;
  ScanParameters p = PageParameters(24, 24, 4, 4);
  uint8_t line[12];
  EXPECT_EQ(stage.StartScan(&p, nullptr), 2);
  EXPECT_EQ(stage.ReadLine(line, nullptr), 2);
  EXPECT_EQ(stage.EndScan(0), 2);
  EXPECT_EQ(stage.DetachScanner(), 0);
}

struct ResizeCase {
  const char* name;
  uint32_t scanFormat;
  int32_t scanWidth, scanLines, outWidth, outLines;
};

// The sizes after the format are scan width and lines, then output width and lines. The rows cover
// shrinking, enlarging and equal size over 1, 8, 16, 24 and 48 bits, plus the photo format, which
// is delivered as 1 bit.
constexpr ResizeCase kResizeCases[] = {
    {"colour_reduced", 24, 40, 22, 17, 9},
    {"colour_enlarged", 24, 9, 7, 20, 15},
    {"grey_reduced", 8, 31, 12, 11, 5},
    {"wide_enlarged", 48, 6, 8, 13, 19},
    {"bw_reduced", 1, 50, 20, 23, 9},
    {"photo_as_bw", format::kHalftone, 24, 10, 40, 17},
    {"grey16_same", 16, 14, 6, 14, 6},
};

// Cases print as their names in test listings.
void PrintTo(const ResizeCase& c, std::ostream* os) { *os << c.name; }

class ResizeScanTest : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(ResizeScanTest, LinesAreTheResampledScannerLinesInTheScannerFormat) {
  const ResizeCase& c = GetParam();
  FakeScanner scanner(c.scanWidth, c.scanLines);
  WqScan_ResizeScan stage;
  ASSERT_EQ(stage.AttachScanner(&scanner, nullptr, scan_type::kResize), 0);
  // The output stays in the scanner's format whatever the record asks.
  ScanParameters p = PageParameters(c.scanFormat, BitsPerPixelOf(c.scanFormat), c.outWidth, c.outLines);
  const Image expected = ResampleImage(PatternPage(c.scanFormat, c.scanWidth, c.scanLines), c.outWidth,
                                       c.outLines, c.scanWidth, c.scanLines, BitsPerPixelOf(c.scanFormat));
  // Two pages in a row: the resampler is reset at the end of each.
  for (int pageNumber = 0; pageNumber < 2; ++pageNumber) {
    SCOPED_TRACE(pageNumber);
    const PageResult page = RunPage(&stage, p, nullptr);
    ASSERT_EQ(page.startStatus, 0);
    EXPECT_EQ(page.failedReadStatus, 0);
    EXPECT_TRUE(page.guardsIntact);
    EXPECT_EQ(page.lines, expected);
  }
  // Each page must consume all its source lines exactly once, however few come out: colour_reduced
  // reads 2 * 22 = 44 lines to deliver 2 * 9 = 18.
  EXPECT_EQ(scanner.linesRead, 2 * c.scanLines);
  EXPECT_EQ(scanner.endPageStatuses, (std::vector<int>{0, 0}));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ResizeScanTest, ::testing::ValuesIn(kResizeCases),
                         [](const ::testing::TestParamInfo<ResizeCase>& caseInfo) { return caseInfo.param.name; });

// A width of -3 gets past the fake's StartPage and fails only in the resampler set-up. The scanner
// page is already open by then, so the stage has to close it with the same status 2 that StartScan
// returns.
TEST(ResizeScanStartTest, BadSizeEndsThePageWithTheResamplersStatus) {
  FakeScanner scanner(10, 10);
  WqScan_ResizeScan stage;
  ASSERT_EQ(stage.AttachScanner(&scanner, nullptr, scan_type::kResize), 0);
  ScanParameters p = PageParameters(24, 24, -3, 10);
  EXPECT_EQ(stage.StartScan(&p, nullptr), 2);
  EXPECT_EQ(scanner.endPageStatuses, std::vector<int>{2});
  uint8_t line[64];
  EXPECT_EQ(stage.ReadLine(line, nullptr), 2);
  // The refused read must stop in the stage; a count above 0 would mean a line was pulled from a
  // page already ended.
  EXPECT_EQ(scanner.linesRead, 0);
  // and the next page is not blocked by the failed set-up
  EXPECT_EQ(RunPage(&stage, PageParameters(24, 24, 5, 5), nullptr).linesRead, 5);
}

// Attach rules shared by both stages: a held scanner blocks a second one; a scanner
// whose session does not begin is not kept.
TEST(PlainStageAttachTest, AttachRules) {
  for (uint32_t kind : {scan_type::kDirect, scan_type::kResize}) {
    SCOPED_TRACE(kind);
    std::unique_ptr<WqScan_BaseScan> stage = MakeStage(kind);
    FakeScanner refusing(4, 4), good(4, 4), other(4, 4);
    // 60 is a status set only here, so getting it back from AttachScanner shows the scanner's own
    // answer is passed on unchanged.
    refusing.beginStatus = 60;
    EXPECT_EQ(stage->AttachScanner(nullptr, nullptr, kind), 2);
    EXPECT_EQ(stage->AttachScanner(&refusing, nullptr, kind), 60);
    EXPECT_EQ(stage->Scanner(), nullptr);
    EXPECT_EQ(stage->DetachScanner(), 0);
    // A session that did not begin must not be ended, so the detach just above succeeds without
    // calling the scanner.
    EXPECT_EQ(refusing.endSessions, 0);
    EXPECT_EQ(stage->AttachScanner(&good, nullptr, kind), 0);
    EXPECT_EQ(stage->Scanner(), &good);
    // An occupied stage answers 3, distinct from the 2 for a null scanner, and refuses before
    // opening a session on the newcomer, which would otherwise stay open with no owner to end it.
    EXPECT_EQ(stage->AttachScanner(&other, nullptr, kind), 3);
    EXPECT_EQ(other.beginSessions, 0);
    EXPECT_EQ(stage->Scanner(), &good);
    EXPECT_EQ(stage->DetachScanner(), 0);
    EXPECT_EQ(good.endSessions, 1);
    EXPECT_EQ(stage->Scanner(), nullptr);
  }
}

// The null check belongs to these free functions, so callers get a status instead of a crash.
// ScannerEndSession also gives 2 here, unlike a stage's DetachScanner, which gives 0 when empty.
TEST(ScannerCallsTest, NullScannerGivesTwo) {
  ScanParameters p{};
  uint8_t line[4];
  EXPECT_EQ(ScannerBeginSession(nullptr, &p), 2);
  EXPECT_EQ(ScannerEndSession(nullptr), 2);
  EXPECT_EQ(ScannerStartPage(nullptr, &p), 2);
  EXPECT_EQ(ScannerReadLine(nullptr, line), 2);
  EXPECT_EQ(ScannerEndPage(nullptr, 0), 2);
  EXPECT_EQ(ScannerGetDefaultParameters(nullptr, &p, 0), 2);
  EXPECT_EQ(ScannerQuery(nullptr, 2, 0, line, 4), 2);
  EXPECT_EQ(ScannerSetFileScanPath(nullptr), 2);
}

}  // namespace
}  // namespace tanzelot::test
