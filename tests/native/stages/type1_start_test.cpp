// What StartScan refuses, what it leaves behind when it refuses, and the attach rules.
#include <gtest/gtest.h>

#include <ostream>

#include <functional>
#include <string>
#include <vector>

#include "scanner/tanzelot/engine/stages/scan_type.h"
#include "scanner/tanzelot/engine/stages/type1_scan.h"
#include "tests/native/stages/fake_scanner.h"
#include "tests/native/stages/stage_test_support.h"

namespace tanzelot::test {
namespace {

// Each row changes one valid page and states the status expected. The last field tells how far the
// start had got, which decides whether the scanner must see an EndPage.
struct RefusalCase {
  const char* name;
  std::function<void(ScanParameters*)> change;
  int expected;
  bool scannerPageStarted;  // the refusal comes after the scanner's StartPage
};

// The changes are applied to a 24 to 24 bit page of 20 x 10. A row that needs another format
// therefore sets it along with the offending value: "hue_on_grey_scan" first makes both sides 8
// bit, so that only the hue is left to refuse.
const RefusalCase kRefusals[] = {
    // output format and size, checked before the scanner is asked
    {"out_bits_16", [](ScanParameters* p) { p->outBits = 16; }, 2, false},
    {"out_bits_48", [](ScanParameters* p) { p->outBits = 48; }, 2, false},
    {"out_width_0", [](ScanParameters* p) { p->outWidth = 0; }, 2, false},
    {"out_width_negative", [](ScanParameters* p) { p->outWidth = -4; }, 2, false},
    {"out_lines_0", [](ScanParameters* p) { p->outHeight = 0; }, 2, false},
    {"out_lines_negative", [](ScanParameters* p) { p->outHeight = -1; }, 2, false},
    {"hue_on_grey_scan", [](ScanParameters* p) { p->scanFormat = 8; p->outBits = 8; p->hue = 10; }, 2, false},
    {"lightness_on_bw_scan", [](ScanParameters* p) { p->scanFormat = 1; p->lightness = -5; }, 2, false},
    {"sharpness_on_bw_output", [](ScanParameters* p) { p->outBits = 1; p->sharpness = 1; }, 2, false},
    // after the scanner's page started: the page is ended with the refusal
    {"tone_curve_mode_5", [](ScanParameters* p) { p->toneCurveMode = 5; }, 2, true},
    {"text_format_has_no_conversion", [](ScanParameters* p) { p->scanFormat = format::kText; p->outBits = 8; }, 2, true},
    {"format_32_has_no_conversion", [](ScanParameters* p) { p->scanFormat = 32; }, 2, true},
    {"format_0_has_no_conversion", [](ScanParameters* p) { p->scanFormat = 0; p->outBits = 1; }, 2, true},
    {"descreen_on_bw", [](ScanParameters* p) { p->scanFormat = 1; p->outBits = 1; p->descreen = 1; }, 2, true},
    {"sharpness_level_out_of_table", [](ScanParameters* p) { p->sharpness = 7; }, 2, true},
    {"whitening_level_out_of_range", [](ScanParameters* p) { p->lowDensity = 101; }, 2, true},
    {"hsl_out_of_range", [](ScanParameters* p) { p->hue = 500; }, 2, true},
};

// Cases print as their names in test listings.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class Type1RefusalTest : public ::testing::TestWithParam<RefusalCase> {};

// A refused start must leave the stage as if it had never been tried: no page, no flags, no
// reading, and a following valid page works.
TEST_P(Type1RefusalTest, RefusedPageLeavesNothingOpen) {
  const RefusalCase& c = GetParam();
  FakeScanner scanner(20, 10);
  WqScan_Type1 stage;
  ASSERT_EQ(stage.AttachScanner(&scanner, nullptr, scan_type::kType1), 0);
  ScanParameters p = PageParameters(24, 24, 20, 10);
  // The record is valid until this call, so the refusal can only come from the row's change.
  c.change(&p);
  EXPECT_EQ(stage.StartScan(&p, nullptr), c.expected);
  EXPECT_FALSE(stage.PageStarted());
  // The flags are checked because a late refusal can come after some of them were worked out; one
  // left on would no longer match the closed page.
  EXPECT_FALSE(stage.HslOn() || stage.SharpnessOn() || stage.DescreenOn() || stage.WhiteningOn() ||
               stage.LutNeeded());
  if (c.scannerPageStarted) {
    EXPECT_EQ(scanner.startPages, 1);
    // EndPage receives the same status that StartScan returns, exactly once, so the scanner learns
    // why its page was given up.
    EXPECT_EQ(scanner.endPageStatuses, std::vector<int>{c.expected});
  } else {
    // An early refusal leaves the scanner alone: an EndPage here would end a page that was never
    // started.
    EXPECT_EQ(scanner.startPages, 0);
    EXPECT_TRUE(scanner.endPageStatuses.empty());
  }
  std::vector<uint8_t> line(256, kPoison);
  // Without an open page ReadLine answers 3, and the count below shows that it did not ask the
  // scanner for a line first.
  EXPECT_EQ(stage.ReadLine(line.data(), nullptr), 3);
  EXPECT_EQ(scanner.linesRead, 0);

  // The stage is still good for a proper page.
  const PageResult page = RunPage(&stage, PageParameters(24, 24, 20, 10), nullptr);
  EXPECT_EQ(page.startStatus, 0);
  EXPECT_EQ(page.linesRead, 10);
}

INSTANTIATE_TEST_SUITE_P(Refusals, Type1RefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<RefusalCase>& caseInfo) { return caseInfo.param.name; });

// When the scanner itself cannot start, its status comes back unchanged. No EndPage follows, as
// there is no page on the scanner to end.
TEST(Type1StartTest, ScannerStartFailurePassesThroughWithoutEndPage) {
  FakeScanner scanner(20, 10);
  scanner.startStatus = 14;
  WqScan_Type1 stage;
  ASSERT_EQ(stage.AttachScanner(&scanner, nullptr, scan_type::kType1), 0);
  ScanParameters p = PageParameters(24, 24, 20, 10);
  EXPECT_EQ(stage.StartScan(&p, nullptr), 14);
  EXPECT_TRUE(scanner.endPageStatuses.empty());
  EXPECT_FALSE(stage.PageStarted());
}

// Halftone is replaced by format 1 in the stage's own copy only. The caller's record keeps the
// format, so the same record can be used for another page.
TEST(Type1StartTest, PhotoFormatBecomesOneBitInThePageCopy) {
  FakeScanner scanner(20, 10);
  WqScan_Type1 stage;
  ASSERT_EQ(stage.AttachScanner(&scanner, nullptr, scan_type::kType1), 0);
  ScanParameters p = PageParameters(format::kHalftone, 1, 20, 10);
  ASSERT_EQ(stage.StartScan(&p, nullptr), 0);
  EXPECT_EQ(stage.PageParameters().scanFormat, 1u);
  EXPECT_EQ(p.scanFormat, format::kHalftone);
  EXPECT_EQ(stage.PageParameters().scanWidth, 20);
  EXPECT_EQ(stage.EndScan(0), 0);
}

// Which flags a page switches on; all of them off again after EndScan.
TEST(Type1StartTest, FlagsFollowTheAdjustments) {
  // The five bool fields stand in the order in which the flags are checked below, so a new row
  // must keep that order.
  struct Case {
    const char* name;
    uint32_t scanFormat;
    int32_t outBits;
    std::function<void(ScanParameters*)> change;
    bool hsl, sharpness, descreen, whitening, lut;
  } const kCases[] = {
      {"neutral", 24, 24, [](ScanParameters*) {}, false, false, false, false, false},
      {"hsl", 24, 24, [](ScanParameters* p) { p->saturation = 10; }, true, false, false, false, false},
      {"hsl_not_on_grey_output", 24, 8, [](ScanParameters* p) { p->saturation = 10; }, false, false, false, false, false},
      {"sharpness", 8, 8, [](ScanParameters* p) { p->sharpness = -2; }, false, true, false, false, false},
      {"descreen_same_format", 8, 8, [](ScanParameters* p) { p->descreen = 1; }, false, false, true, false, false},
      {"descreen_not_across_formats", 24, 8, [](ScanParameters* p) { p->descreen = 1; }, false, false, false, false, false},
      {"whitening", 24, 24, [](ScanParameters* p) { p->lowDensity = 1; }, false, false, false, true, false},
      {"whitening_not_on_bw", 24, 1, [](ScanParameters* p) { p->lowDensity = 1; }, false, false, false, false, false},
      {"brightness", 24, 24, [](ScanParameters* p) { p->brightness[0] = 1; }, false, false, false, false, true},
      {"reverse", 24, 24, [](ScanParameters* p) { p->colorReverse = 1; }, false, false, false, false, true},
      {"bw_reverse", 8, 1, [](ScanParameters* p) { p->colorReverse = 1; }, false, false, false, false, true},
      {"bw_ignores_tables", 8, 1, [](ScanParameters* p) { p->brightness[0] = 50; }, false, false, false, false, false},
      // a curve through (255, 255) as its second point is refused by the curve filter
      {"default_points_curve", 24, 24, [](ScanParameters* p) { p->toneCurveMode = 4; }, false, false, false, false, false},
  };
  // Each row gets its own scanner and stage, so a flag left on by one row cannot hide a fault in
  // the next.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    FakeScanner scanner(20, 10);
    WqScan_Type1 stage;
    ASSERT_EQ(stage.AttachScanner(&scanner, nullptr, scan_type::kType1), 0);
    ScanParameters p = PageParameters(c.scanFormat, c.outBits, 20, 10);
    c.change(&p);
    // Success is required even for "default_points_curve": there the page starts and merely goes
    // without the table, whereas tone curve mode 5 makes StartScan fail.
    ASSERT_EQ(stage.StartScan(&p, nullptr), 0);
    EXPECT_EQ(stage.HslOn(), c.hsl);
    EXPECT_EQ(stage.SharpnessOn(), c.sharpness);
    EXPECT_EQ(stage.DescreenOn(), c.descreen);
    EXPECT_EQ(stage.WhiteningOn(), c.whitening);
    EXPECT_EQ(stage.LutNeeded(), c.lut);
    EXPECT_EQ(stage.EndScan(0), 0);
    // EndScan must clear the five flags and the open page together, so one negated chain covers
    // them all.
    EXPECT_FALSE(stage.HslOn() || stage.SharpnessOn() || stage.DescreenOn() || stage.WhiteningOn() ||
                 stage.LutNeeded() || stage.PageStarted());
  }
}

// Format and size are equal on both sides, so inversion is the only change between the scanner's
// bytes and the page.
TEST(Type1StartTest, BwOutputWithReverseInvertsEveryByte) {
  FakeScanner scanner(21, 4);
  WqScan_Type1 stage;
  ASSERT_EQ(stage.AttachScanner(&scanner, nullptr, scan_type::kType1), 0);
  ScanParameters p = PageParameters(1, 1, 21, 4);
  p.colorReverse = 1;
  const PageResult page = RunPage(&stage, p, nullptr);
  ASSERT_EQ(page.startStatus, 0);
  const Image scanned = PatternPage(1, 21, 4);
  // Guards the indexing below: page.lines is read at every index of the scanned page.
  ASSERT_EQ(page.lines.size(), scanned.size());
  for (size_t y = 0; y < scanned.size(); ++y) {
    for (size_t i = 0; i < scanned[y].size(); ++i) {
      // The ~ operator works on int, so 0x5A would turn into a negative number; the cast brings it
      // back to the byte 0xA5. Whole bytes are compared, so the 3 bits left over after 21 pixels
      // in 3 bytes must be inverted too.
      EXPECT_EQ(page.lines[y][i], static_cast<uint8_t>(~scanned[y][i]));
    }
  }
}

// Attaching over a held scanner is an error that also gives up the held one: the first session is
// ended, the second never begun, and the stage ends up with no scanner at all. A caller has to
// detach first to change scanners.
TEST(Type1AttachTest, SecondAttachDetachesTheHeldScannerAndFails) {
  FakeScanner first(4, 4), second(4, 4);
  WqScan_Type1 stage;
  ASSERT_EQ(stage.AttachScanner(&first, nullptr, scan_type::kType1), 0);
  EXPECT_TRUE(stage.Attached());
  EXPECT_EQ(stage.AttachScanner(&second, nullptr, scan_type::kType1), 3);
  EXPECT_EQ(first.endSessions, 1);
  EXPECT_EQ(second.beginSessions, 0);
  EXPECT_EQ(stage.Scanner(), nullptr);
  EXPECT_FALSE(stage.Attached());
}

// Covers three ways to be without a scanner: a session that fails to begin, a null scanner, and a
// detach with nothing attached.
TEST(Type1AttachTest, FailedSessionLeavesTheStageDetached) {
  FakeScanner scanner(4, 4);
  scanner.beginStatus = 50;
  WqScan_Type1 stage;
  // The scanner's own status is passed through, so the caller sees 50 and not a general code of
  // the stage.
  EXPECT_EQ(stage.AttachScanner(&scanner, nullptr, scan_type::kType1), 50);
  EXPECT_EQ(stage.Scanner(), nullptr);
  EXPECT_FALSE(stage.Attached());
  // A session that never began must not be ended, neither by the failed attach nor later.
  EXPECT_EQ(scanner.endSessions, 0);
  EXPECT_EQ(stage.AttachScanner(nullptr, nullptr, scan_type::kType1), 2);
  // Detaching an empty stage counts as success, so clean-up code may call it without asking first.
  EXPECT_EQ(stage.DetachScanner(), 0);
}

TEST(Type1AttachTest, DestroyingAnAttachedStageEndsTheSession) {
  FakeScanner scanner(4, 4);
  {
    // The inner block destroys the stage while the scanner still exists, so the count can be read
    // afterwards.
    WqScan_Type1 stage;
    ASSERT_EQ(stage.AttachScanner(&scanner, nullptr, scan_type::kType1), 0);
  }
  EXPECT_EQ(scanner.endSessions, 1);
}

// A dump writer that records what it is given.
class RecordingDump : public ScanInputDump {
 public:
  // Records the page size and counts the call even when it is set to fail, so a test can tell a
  // failed open from one never tried.
  int Open(uint32_t, int32_t width, int32_t lineCount, int32_t) override {
    ++opens;
    openedWidth = width;
    openedLines = lineCount;
    return openStatus;
  }
  int AppendLine(const uint8_t*) override {
    ++lines;
    return 0;
  }
  void Close() override { ++closes; }
  // Tests set this before the page starts to make Open fail; 0 lets it succeed.
  int openStatus = 0;
  int opens = 0, lines = 0, closes = 0;
  int32_t openedWidth = 0, openedLines = 0;
};

// The writer is handed over in every row, so only the bit in the scan type decides. The dump must
// work both when lines go through the resampler (20 to 10 pixels) and when they pass straight
// through (20 to 20).
TEST(Type1InputDumpTest, DumpIsOffUnlessTheScanTypeAsksForIt) {
  struct Case {
    const char* name;
    uint32_t scanType;
    int32_t outWidth;
    bool dumped;
  } const kCases[] = {
      {"plain_type", scan_type::kType1, 10, false},
      {"dump_bit_resampled", scan_type::kType1 | scan_type::kInputDump, 10, true},
      {"dump_bit_pass_through", scan_type::kType1 | scan_type::kInputDump, 20, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    FakeScanner scanner(20, 8);
    RecordingDump dump;
    WqScan_Type1 stage;
    // Before attaching, the stage knows no scan type, so the dump is off.
    EXPECT_FALSE(stage.InputDumpOn());
    stage.SetInputDump(&dump);
    ASSERT_EQ(stage.AttachScanner(&scanner, nullptr, c.scanType), 0);
    // The answer is already settled by AttachScanner, before a page is started.
    EXPECT_EQ(stage.InputDumpOn(), c.dumped);
    const PageResult page = RunPage(&stage, PageParameters(8, 8, c.outWidth, 8), nullptr);
    ASSERT_EQ(page.startStatus, 0);
    EXPECT_EQ(page.linesRead, 8);
    // One page opens the dump once, appends each of its 8 lines and closes it once; without the
    // bit the writer is not touched.
    EXPECT_EQ(dump.opens, c.dumped ? 1 : 0);
    EXPECT_EQ(dump.lines, c.dumped ? 8 : 0);
    EXPECT_EQ(dump.closes, c.dumped ? 1 : 0);
  }
}

// The bit alone is no error: the page runs normally, so the writer is optional.
TEST(Type1InputDumpTest, DumpBitWithoutAWriterWritesNothing) {
  FakeScanner scanner(20, 8);
  WqScan_Type1 stage;
  ASSERT_EQ(stage.AttachScanner(&scanner, nullptr, scan_type::kType1 | scan_type::kInputDump), 0);
  const PageResult page = RunPage(&stage, PageParameters(8, 8, 10, 8), nullptr);
  EXPECT_EQ(page.startStatus, 0);
  EXPECT_EQ(page.linesRead, 8);
}

// The dump is opened after the scanner's page has started. A failing Open therefore has to end
// that page with the dump's status, 4, which StartScan also returns.
TEST(Type1InputDumpTest, DumpThatCannotOpenFailsTheStart) {
  FakeScanner scanner(20, 8);
  RecordingDump dump;
  dump.openStatus = 4;
  WqScan_Type1 stage;
  stage.SetInputDump(&dump);
  ASSERT_EQ(stage.AttachScanner(&scanner, nullptr, scan_type::kType1 | scan_type::kInputDump), 0);
  ScanParameters p = PageParameters(8, 8, 10, 8);
  EXPECT_EQ(stage.StartScan(&p, nullptr), 4);
  EXPECT_EQ(scanner.endPageStatuses, std::vector<int>{4});
  // Close pairs only with an Open that succeeded, so a writer that failed to open gets no Close.
  EXPECT_EQ(dump.closes, 0);
}

}  // namespace
}  // namespace tanzelot::test
