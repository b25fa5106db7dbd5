// A page through the full chain equals the filters applied one after the other over
// the whole image, for every pixel type, size change and adjustment.
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "scanner/tanzelot/engine/stages/scan_type.h"
#include "scanner/tanzelot/engine/stages/type1_scan.h"
#include "tests/native/stages/fake_scanner.h"
#include "tests/native/stages/reference_chain.h"
#include "tests/native/stages/stage_test_support.h"

namespace tanzelot::test {
namespace {

// Scan size is what the fake scanner delivers, out size is what the page must have; the resampler
// has work to do only where the two differ.
struct Size {
  const char* name;
  int32_t scanWidth, scanLines, outWidth, outLines;
};

// The last row shrinks one direction while it stretches the other: 11 pixels become 23, but 17
// lines become 6. A resampler that took one ratio for both directions would pass the first three
// rows and fail here.
constexpr Size kSizes[] = {
    {"same", 21, 9, 21, 9},
    {"reduced", 37, 23, 18, 11},
    {"enlarged", 13, 9, 29, 20},
    {"wider_fewer", 11, 17, 23, 6},
};

struct Adjustments {
  const char* name;
  int32_t sharpness, descreen, lowDensity, brightness, contrast, hue, saturation, lightness;
  int32_t colorReverse, toneCurveMode, toneCurveValue;
};

// With the name first and eleven zeros after it, this row asks for no adjustment, so its cases
// test only format conversion and size change.
constexpr Adjustments kNone = {"plain", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

struct ChainCase {
  std::string name;
  uint32_t scanFormat;
  int32_t outBits;
  Size size;
  Adjustments adjust;
};

// The result becomes part of a gtest case name, which may hold only letters, digits and
// underscores and must be unique within the suite. Halftone gets a word, the other formats their
// number, as in "photo_to_1_reduced".
std::string FormatName(uint32_t f) {
  return f == format::kHalftone ? std::string("photo") : std::to_string(f);
}

// Builds 148 cases: 6 formats * 3 outputs * 4 sizes = 72 plain ones, 9 * 4 = 36 adjusted colour
// ones, 7 * 4 = 28 adjusted grey ones, and 3 * 4 = 12 mixed ones from the last loop. A new
// adjustment row needs its own name, or two cases would share one.
std::vector<ChainCase> MakeCases() {
  std::vector<ChainCase> cases;
  const uint32_t formats[] = {1, format::kHalftone, 8, 16, 24, 48};
  const int32_t outs[] = {1, 8, 24};
  // Every pixel type and size change, without adjustments.
  for (uint32_t f : formats) {
    for (int32_t o : outs) {
      for (const Size& s : kSizes) {
        cases.push_back({FormatName(f) + "_to_" + std::to_string(o) + "_" + s.name, f, o, s, kNone});
      }
    }
  }
  // Each adjustment on its own and all together, on colour and grey.
  const Adjustments colour[] = {
      {"sharpen", 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"soften", -2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"descreen", 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"whitening", 0, 0, 40, 0, 0, 0, 0, 0, 0, 0, 0},
      {"brightness_contrast", 0, 0, 0, 30, -20, 0, 0, 0, 0, 0, 0},
      {"gamma_curve", 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 40},
      {"reverse", 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0},
      {"hsl", 0, 0, 0, 0, 0, 40, -30, 20, 0, 0, 0},
      {"everything", 3, 1, 25, -10, 15, -90, 50, -10, 1, 2, -30},
  };
  for (const Adjustments& a : colour) {
    for (const Size& s : kSizes) {
      cases.push_back({std::string("24_to_24_") + a.name + "_" + s.name, 24, 24, s, a});
      // Grey pages skip the rows "hsl" and "everything", because StartScan refuses a hue,
      // saturation or lightness on a grey scan.
      if (a.hue == 0 && a.saturation == 0 && a.lightness == 0) {
        cases.push_back({std::string("8_to_8_") + a.name + "_" + s.name, 8, 8, s, a});
      }
    }
  }
  // Hue 120 is combined with sharpening and whitening on a 48-bit scan, so the adjustments also
  // run when the scan and output formats differ.
  const Adjustments wide = {"hsl_sharpen_whiten", 1, 0, 10, 5, 5, 120, 0, 0, 0, 0, 0};
  for (const Size& s : kSizes) {
    cases.push_back({std::string("48_to_24_") + wide.name + "_" + s.name, 48, 24, s, wide});
    // The name is taken from the wide row, but the values come from the row written here, which
    // has the same sharpness, whitening, brightness and contrast and no hue.
    cases.push_back({std::string("24_to_8_") + wide.name + "_" + s.name, 24, 8, s,
                     {"grey_sharpen_whiten", 1, 0, 10, 5, 5, 0, 0, 0, 0, 0, 0}});
    cases.push_back({std::string("8_to_1_reverse_") + s.name, 8, 1, s,
                     {"reverse", 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}});
  }
  return cases;
}

// Turns a case into the record handed to the stage. The scan size is not set here, since the stage
// learns it from the scanner.
ScanParameters ParametersOf(const ChainCase& c) {
  ScanParameters p = PageParameters(c.scanFormat, c.outBits, c.size.outWidth, c.size.outLines);
  const Adjustments& a = c.adjust;
  p.sharpness = a.sharpness;
  p.descreen = a.descreen;
  p.lowDensity = a.lowDensity;
  // Brightness, contrast and the tone curve value are arrays. Only element 0 is set; the other
  // elements stay as PageParameters left them.
  p.brightness[0] = a.brightness;
  p.contrast[0] = a.contrast;
  p.hue = a.hue;
  p.saturation = a.saturation;
  p.lightness = a.lightness;
  p.colorReverse = a.colorReverse;
  p.toneCurveMode = a.toneCurveMode;
  p.toneCurveValue[0] = a.toneCurveValue;
  return p;
}

// Cases print as their names in test listings.
void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.name; }

class Type1ChainTest : public ::testing::TestWithParam<ChainCase> {};

// Runs one page through the real stage on a fake scanner, then works out the same page with the
// reference filters and compares line by line.
TEST_P(Type1ChainTest, PageEqualsFiltersAppliedOverTheWholeImage) {
  const ChainCase& c = GetParam();
  // Declared before the stage so that it outlives it: locals are destroyed in reverse order, and a
  // stage destroyed while attached still ends the session on its scanner.
  FakeScanner scanner(c.size.scanWidth, c.size.scanLines);
  WqScan_Type1 stage;
  ASSERT_EQ(stage.AttachScanner(&scanner, nullptr, scan_type::kType1), 0);

  ScanParameters p = ParametersOf(c);
  const PageResult page = RunPage(&stage, p, nullptr);
  ASSERT_EQ(page.startStatus, 0);
  EXPECT_EQ(page.failedReadStatus, 0);
  EXPECT_EQ(page.linesRead, c.size.outLines);
  EXPECT_TRUE(page.guardsIntact);
  // Exactly the scanner's lines were asked for, and the page was ended once.
  EXPECT_EQ(scanner.linesRead, c.size.scanLines);
  // One entry with status 0 means EndPage was called once and told of success; a second call would
  // add an entry and fail the comparison.
  EXPECT_EQ(scanner.endPageStatuses, std::vector<int>{0});
  EXPECT_EQ(page.endStatus, 0);

  // The scan size is filled in by hand with the size the fake scanner was built with, so that the
  // reference works on the same measures as the page.
  p.scanWidth = c.size.scanWidth;
  p.scanHeight = c.size.scanLines;
  const Image expected = ReferenceScan(p, PatternPage(c.scanFormat, c.size.scanWidth, c.size.scanLines));
  // Must stop the test on a mismatch, because the loop below indexes page.lines with the expected
  // line count.
  ASSERT_EQ(page.lines.size(), expected.size());
  for (size_t y = 0; y < expected.size(); ++y) {
    SCOPED_TRACE("line " + std::to_string(y));
    EXPECT_EQ(page.lines[y], expected[y]);
  }
  // Detaching by hand makes the status visible, and the session count is read before the stage's
  // destructor runs.
  EXPECT_EQ(stage.DetachScanner(), 0);
  EXPECT_EQ(scanner.endSessions, 1);
}

INSTANTIATE_TEST_SUITE_P(AllFormats, Type1ChainTest, ::testing::ValuesIn(MakeCases()),
                         [](const ::testing::TestParamInfo<ChainCase>& caseInfo) { return caseInfo.param.name; });

// Same sizes and formats hand the scanner's lines on untouched (no resampler, no copy).
TEST(Type1PassThroughTest, SameSizeAndFormatGivesTheScannerLines) {
  // Only formats that are also valid output depths can pass through, as the value serves as both
  // scan format and output bits below.
  for (uint32_t f : {1u, 8u, 24u}) {
    SCOPED_TRACE(f);
    FakeScanner scanner(17, 5);
    WqScan_Type1 stage;
    ASSERT_EQ(stage.AttachScanner(&scanner, nullptr, scan_type::kType1), 0);
    const PageResult page = RunPage(&stage, PageParameters(f, static_cast<int32_t>(f), 17, 5), nullptr);
    ASSERT_EQ(page.startStatus, 0);
    EXPECT_EQ(page.lines, PatternPage(f, 17, 5));
  }
}

// Two stages that sharpen at once keep their own rings: interleaved pages give what
// each gives alone.
TEST(Type1SharpnessStateTest, InterleavedStagesDoNotShareTheRing) {
  ScanParameters a = PageParameters(24, 24, 19, 12);
  a.sharpness = 3;
  ScanParameters b = PageParameters(8, 8, 9, 7);
  b.sharpness = -1;
  // Stage A shrinks 25 x 15 to 19 x 12 while stage B keeps its size, so the two differ in width,
  // depth and progress through the page.
  FakeScanner scannerA(25, 15), scannerB(9, 7);
  WqScan_Type1 stageA, stageB;
  ASSERT_EQ(stageA.AttachScanner(&scannerA, nullptr, scan_type::kType1), 0);
  ASSERT_EQ(stageB.AttachScanner(&scannerB, nullptr, scan_type::kType1), 0);
  // Both pages are open before the first line is read. State shared between stages would already
  // be overwritten by the second start.
  ASSERT_EQ(stageA.StartScan(&a, nullptr), 0);
  ASSERT_EQ(stageB.StartScan(&b, nullptr), 0);
  Image linesA, linesB;
  for (int32_t y = 0; y < 12; ++y) {
    // The buffers are sized to one output line: 19 colour pixels of 3 bytes, and 9 grey pixels of
    // 1 byte.
    std::vector<uint8_t> la(19 * 3, kPoison), lb(9, kPoison);
    ASSERT_EQ(stageA.ReadLine(la.data(), nullptr), 0);
    linesA.push_back(la);
    // Page B has 7 lines and page A has 12, so the last 5 lines of A are read after B has
    // delivered its last one.
    if (y < 7) {
      ASSERT_EQ(stageB.ReadLine(lb.data(), nullptr), 0);
      linesB.push_back(lb);
    }
  }
  EXPECT_EQ(stageA.EndScan(0), 0);
  EXPECT_EQ(stageB.EndScan(0), 0);
  EXPECT_EQ(linesA, ReferenceScan(a, PatternPage(24, 25, 15)));
  EXPECT_EQ(linesB, ReferenceScan(b, PatternPage(8, 9, 7)));
}

// A stage serves several pages: each page starts the resampler and the rings afresh.
TEST(Type1PagesTest, SecondPageEqualsTheFirst) {
  FakeScanner scanner(30, 14);
  WqScan_Type1 stage;
  ASSERT_EQ(stage.AttachScanner(&scanner, nullptr, scan_type::kType1), 0);
  // Resampling, sharpening, descreening and whitening are all switched on, so leftovers from the
  // first page in one of them would change the second.
  ScanParameters p = PageParameters(24, 24, 16, 9);
  p.sharpness = 2;
  p.descreen = 1;
  p.lowDensity = 30;
  const PageResult first = RunPage(&stage, p, nullptr);
  const PageResult second = RunPage(&stage, p, nullptr);
  ASSERT_EQ(first.startStatus, 0);
  ASSERT_EQ(second.startStatus, 0);
  // Without this count, two pages that both failed on their first read would compare as equal.
  EXPECT_EQ(first.lines.size(), 9u);
  EXPECT_EQ(first.lines, second.lines);
  EXPECT_EQ(scanner.endPageStatuses, (std::vector<int>{0, 0}));
}

}  // namespace
}  // namespace tanzelot::test
