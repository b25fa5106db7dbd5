// Set-up, state and push/pull rules of the resampler front end and its implementation.
#include "scanner/tanzelot/engine/filters/resample/wq_zoom.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "scanner/tanzelot/engine/filters/resample/wq_zoom_bilinear.h"
#include "tests/native/filters_resample/zoom_reference.h"
#include "tests/native/filters_resample/zoom_stream_driver.h"

namespace {

using tanzelot::WQ_Zoom;
using tanzelot::WQ_ZoomBilinear;
using zoomtest::Image;
using zoomtest::StreamThrough;

// Fills buffers that a refused call must not write to; any other value found afterwards betrays a
// write.
constexpr uint8_t kPoison = 0xA5;

// One Setup call with the destination size ahead of the source size, as in the call itself.
// storedMode is checked for refused calls too, since they still record a mode.
struct SetupCase {
  const char* what;
  int32_t dw, dh, sw, sh, bits, mode;
  int expected;
  int32_t storedMode;  // after the call
};

TEST(WqZoomSetup, ChoosesTheModeAndRefusesBadArguments) {
  // The first group shows a requested mode being replaced by 2: for a reduction, a 5-pixel-wide
  // source in mode 0, a 1-bit image, or a page that only gets narrower. The second group shows
  // modes that are kept as given and then refused, such as mode 1 from 5x5 to 20x20.
  const SetupCase kCases[] = {
      // accepted
      {"enlarge", 20, 20, 10, 10, 24, 2, 0, 2},
      {"reduce, mode 3 becomes 2", 5, 5, 10, 10, 8, 3, 0, 2},
      {"small source, mode 0 becomes 2", 20, 20, 5, 10, 8, 0, 0, 2},
      {"1-bit, mode 7 becomes 2", 20, 20, 10, 10, 1, 7, 0, 2},
      {"narrower only, mode 1 becomes 2", 9, 20, 10, 10, 16, 1, 0, 2},
      {"every depth: 64", 3, 3, 7, 7, 64, 2, 0, 2},
      // modes without an implementation
      {"mode 1 enlarging", 20, 20, 10, 10, 24, 1, 2, 1},
      {"mode 1 keeps a small source", 20, 20, 5, 5, 24, 1, 2, 1},
      {"mode 3 enlarging", 20, 20, 10, 10, 24, 3, 2, 3},
      {"mode 0 enlarging reaches the implementation", 20, 20, 10, 10, 24, 0, 2, 0},
      // sizes
      {"zero destination width", 0, 5, 5, 5, 8, 2, 2, 2},
      {"zero destination lines", 5, 0, 5, 5, 8, 2, 2, 2},
      {"zero source width", 5, 5, 0, 5, 8, 2, 2, 2},
      {"zero source lines", 5, 5, 5, 0, 8, 2, 2, 2},
      {"negative destination width", -4, 5, 5, 5, 8, 2, 2, 2},
      {"negative destination lines", 5, -1, 5, 5, 8, 2, 2, 2},
      {"negative source width", 5, 5, -5, 5, 8, 2, 2, 2},
      {"negative source lines", 5, 5, 5, INT32_MIN, 8, 2, 2, 2},
      // depths
      {"0 bits", 5, 5, 5, 5, 0, 2, 2, 2},
      {"12 bits", 5, 5, 5, 5, 12, 2, 2, 2},
      {"text format", 5, 5, 5, 5, 0x54455854, 2, 2, 2},
  };
  for (const SetupCase& c : kCases) {
    SCOPED_TRACE(c.what);
    WQ_Zoom zoom;
    EXPECT_EQ(zoom.Setup(c.dw, c.dh, c.sw, c.sh, c.bits, c.mode), c.expected);
    EXPECT_EQ(zoom.Mode(), c.storedMode);
    EXPECT_EQ(zoom.LinesReady(), 0);
    // A refused Setup leaves nothing to work with, so lines are turned away with 3, which means
    // wrong state, rather than 2, which means a bad argument.
    if (c.expected != 0) {
      std::vector<uint8_t> line(64, kPoison);
      EXPECT_EQ(zoom.PushLine(line.data()), 3);
      EXPECT_EQ(zoom.PullLine(line.data()), 3);
      EXPECT_EQ(line, std::vector<uint8_t>(64, kPoison));
      EXPECT_FALSE(zoom.IsActive());
    }
  }
}

TEST(WqZoomSetup, ServesOnePageBetweenResets) {
  WQ_Zoom zoom;
  ASSERT_EQ(zoom.Setup(4, 4, 8, 8, 8, 2), 0);
  // Even identical arguments are refused until Reset, which also clears the mode, sizes and depth.
  EXPECT_EQ(zoom.Setup(4, 4, 8, 8, 8, 2), 3);
  zoom.Reset();
  EXPECT_EQ(zoom.Mode(), 0);
  EXPECT_EQ(zoom.DestinationWidth(), 0);
  EXPECT_EQ(zoom.Bits(), 0);
  EXPECT_FALSE(zoom.IsActive());
  EXPECT_EQ(zoom.Setup(4, 4, 8, 8, 8, 2), 0);
  EXPECT_EQ(zoom.DestinationWidth(), 4);
  EXPECT_EQ(zoom.DestinationLines(), 4);
  EXPECT_EQ(zoom.SourceWidth(), 8);
  EXPECT_EQ(zoom.SourceLines(), 8);
  EXPECT_EQ(zoom.Bits(), 8);
}

TEST(WqZoomSetup, AFailedSetupAlsoNeedsAReset) {
  WQ_Zoom zoom;
  // The failed attempt uses up the object just as a good one does, so a caller that wants to retry
  // must call Reset first.
  ASSERT_EQ(zoom.Setup(0, 4, 8, 8, 8, 2), 2);
  EXPECT_EQ(zoom.Setup(4, 4, 8, 8, 8, 2), 3);
  zoom.Reset();
  EXPECT_EQ(zoom.Setup(4, 4, 8, 8, 8, 2), 0);
}

TEST(WqZoomSetup, ActiveUnlessBothSizesStay) {
  // One changed dimension is enough to make it active; only 8x8 to 8x8 is not. Setup still
  // succeeds in that case.
  struct Case {
    int32_t dw, dh, sw, sh;
    bool active;
  } const kCases[] = {{8, 8, 8, 8, false}, {8, 9, 8, 8, true}, {8, 7, 8, 8, true}, {9, 8, 8, 8, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh);
    WQ_Zoom zoom;
    ASSERT_EQ(zoom.Setup(c.dw, c.dh, c.sw, c.sh, 24, 2), 0);
    EXPECT_EQ(zoom.IsActive(), c.active);
  }
}

TEST(WqZoomBilinear, RefusesEveryModeButTwoAndResetsItself) {
  WQ_ZoomBilinear zoom;
  ASSERT_EQ(zoom.Setup(4, 4, 8, 8, 8, 2), 0);
  // The refusal also discards the good setup made just before, which is why the mode and width
  // read 0 and the push below fails.
  EXPECT_EQ(zoom.Setup(4, 4, 8, 8, 8, 0), 2);
  EXPECT_EQ(zoom.Mode(), 0);
  EXPECT_EQ(zoom.DestinationWidth(), 0);
  std::vector<uint8_t> line(8, kPoison);
  EXPECT_EQ(zoom.PushLine(line.data()), 3);
  // Its own Setup starts over without a Reset.
  EXPECT_EQ(zoom.Setup(4, 4, 8, 8, 8, 2), 0);
  EXPECT_EQ(zoom.Setup(2, 2, 8, 8, 8, 2), 0);
  EXPECT_EQ(zoom.DestinationWidth(), 2);
}

TEST(WqZoomBilinear, WidePassesWhereThirtyTwoBitSumsCouldOverflow) {
  // Each flag belongs to one axis, and an axis that keeps its size is never wide, even at 65536.
  // Depth counts too: enlarging to 65536 columns is wide for 16-bit samples but not for 8-bit
  // ones.
  struct Case {
    const char* what;
    int32_t dw, dh, sw, sh, bits;
    bool wideX, wideY;
  } const kCases[] = {
      {"narrow", 100, 100, 200, 50, 16, false, false},
      {"16-bit enlarged to 65536", 65536, 1, 2, 1, 16, true, false},
      {"16-bit reduced from 65536", 1, 1, 65536, 1, 48, true, false},
      {"8-bit weight sum 65536", 1, 65536 / 65536, 65536, 1, 8, true, false},
      {"8-bit 65536 wide is not wide otherwise", 65536, 2, 2, 2, 8, false, false},
      {"16-bit lines", 3, 65536, 3, 2, 64, false, true},
      {"same size never wide", 65536, 1, 65536, 1, 16, false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    WQ_ZoomBilinear zoom;
    ASSERT_EQ(zoom.Setup(c.dw, c.dh, c.sw, c.sh, c.bits, 2), 0);
    EXPECT_EQ(zoom.WideX(), c.wideX);
    EXPECT_EQ(zoom.WideY(), c.wideY);
  }
}

TEST(WqZoomLines, NullLinesAreRefused) {
  WQ_Zoom zoom;
  ASSERT_EQ(zoom.Setup(4, 4, 4, 4, 8, 2), 0);
  EXPECT_EQ(zoom.PushLine(nullptr), 2);
  std::vector<uint8_t> line(4, 7);
  // With equal sizes one push makes one line ready, which gives the null pull below something it
  // could wrongly consume.
  ASSERT_EQ(zoom.PushLine(line.data()), 0);
  ASSERT_EQ(zoom.LinesReady(), 1);
  EXPECT_EQ(zoom.PullLine(nullptr), 2);
  EXPECT_EQ(zoom.LinesReady(), 1);
}

TEST(WqZoomLines, PushWhileReadyAndPullWhileEmptyChangeNothing) {
  std::mt19937 rng(5);
  const Image src = zoomtest::RandomImage(6, 9, 24, &rng);
  const Image expected = zoomtest::ReferenceResample(src, 4, 14);
  WQ_Zoom zoom;
  ASSERT_EQ(zoom.Setup(4, 14, 6, 9, 24, 2), 0);
  // Four destination pixels of three bytes each.
  const std::size_t outBytes = 12;
  // All 0xFF, so if a refused push were mixed in, later lines would differ from the reference.
  std::vector<uint8_t> junk(src.LineBytes(), 0xFF);
  int32_t next = 0;
  for (int32_t y = 0; y < 14; ++y) {
    // Each accepted push is preceded by a pull on the empty zoom, which must fail without touching
    // the buffer or disturbing the lines to come.
    while (zoom.LinesReady() == 0) {
      std::vector<uint8_t> poison(outBytes, kPoison);
      ASSERT_EQ(zoom.PullLine(poison.data()), 3);
      ASSERT_EQ(poison, std::vector<uint8_t>(outBytes, kPoison));
      // ASSERT_EQ evaluates its arguments once, so next moves on by exactly one source line per
      // push.
      ASSERT_EQ(zoom.PushLine(src.Line(next++)), 0);
    }
    // Going from 9 to 14 lines, a single push can make several lines ready, so the count is
    // compared with its earlier value and not with 1.
    const int32_t ready = zoom.LinesReady();
    ASSERT_EQ(zoom.PushLine(junk.data()), 3);
    ASSERT_EQ(zoom.LinesReady(), ready);
    std::vector<uint8_t> line(outBytes, kPoison);
    ASSERT_EQ(zoom.PullLine(line.data()), 0);
    ASSERT_EQ(0, std::memcmp(line.data(), expected.Line(y), outBytes)) << "line " << y;
  }
}

// After the last source line every destination line has come out; a further push or
// pull is refused instead of reading past the tables.
TEST(WqZoomLines, NothingMoreAfterThePage) {
  struct Case {
    const char* what;
    int32_t dw, dh, sw, sh, bits;
  } const kCases[] = {
      {"reduce", 3, 4, 7, 10, 24},         {"enlarge", 9, 11, 4, 5, 8},
      {"equal", 5, 5, 5, 5, 16},           {"one source line", 6, 7, 3, 1, 48},
      {"one destination line", 2, 1, 9, 8, 32},
      {"1-bit reduce", 5, 3, 17, 11, 1},   {"1-bit enlarge", 17, 11, 5, 3, 1},
      {"one by one", 1, 1, 1, 1, 64},
  };
  std::mt19937 rng(11);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const Image src = zoomtest::RandomImage(c.sw, c.sh, c.bits, &rng);
    WQ_Zoom zoom;
    // The driver calls Setup itself, so zoom must arrive fresh or reset.
    const zoomtest::StreamOutcome out = StreamThrough(&zoom, src, c.dw, c.dh);
    ASSERT_EQ(out.setupStatus, 0);
    ASSERT_EQ(out.failedStatus, 0);
    // Every source line must be accepted and every destination line delivered, including those
    // that depend on the last source line.
    EXPECT_EQ(out.pushes, c.sh);
    EXPECT_EQ(out.pulls, c.dh);
    EXPECT_EQ(zoom.LinesReady(), 0);
    // Longer than a line of either image, so the refused pull has room whichever size it might
    // use.
    std::vector<uint8_t> extra(src.LineBytes() + out.image.LineBytes(), kPoison);
    // Tries both the first and the last line, because the refusal must come from the page being
    // finished and not from the data.
    EXPECT_EQ(zoom.PushLine(src.Line(0)), 3);
    EXPECT_EQ(zoom.PushLine(src.Line(c.sh - 1)), 3);
    EXPECT_EQ(zoom.PullLine(extra.data()), 3);
    EXPECT_EQ(extra, std::vector<uint8_t>(extra.size(), kPoison));
  }
}

TEST(WqZoomLines, NotSetUp) {
  std::vector<uint8_t> line(8, kPoison);
  WQ_Zoom zoom;
  EXPECT_EQ(zoom.PushLine(line.data()), 3);
  EXPECT_EQ(zoom.PullLine(line.data()), 3);
  EXPECT_EQ(zoom.LinesReady(), 0);
  // The implementation gives the same answers when used without the front end, so its own state
  // check is tested here.
  WQ_ZoomBilinear bilinear;
  EXPECT_EQ(bilinear.PushLine(line.data()), 3);
  EXPECT_EQ(bilinear.PullLine(line.data()), 3);
  EXPECT_EQ(line, std::vector<uint8_t>(8, kPoison));
}

TEST(WqZoomLines, ResetMidPageThenANewPage) {
  std::mt19937 rng(17);
  const Image first = zoomtest::RandomImage(9, 9, 8, &rng);
  WQ_Zoom zoom;
  ASSERT_EQ(zoom.Setup(4, 4, 9, 9, 8, 2), 0);
  // Two of nine lines are pushed, leaving the page unfinished when Reset comes.
  ASSERT_EQ(zoom.PushLine(first.Line(0)), 0);
  ASSERT_EQ(zoom.PushLine(first.Line(1)), 0);
  zoom.Reset();
  EXPECT_EQ(zoom.PushLine(first.Line(2)), 3);
  EXPECT_EQ(zoom.LinesReady(), 0);
  // The second page differs in size and depth, so tables or partial sums left over from the first
  // would show up in the comparison with the reference.
  const Image second = zoomtest::RandomImage(5, 3, 24, &rng);
  const zoomtest::StreamOutcome out = StreamThrough(&zoom, second, 8, 7);
  ASSERT_EQ(out.setupStatus, 0);
  ASSERT_EQ(out.failedStatus, 0);
  EXPECT_EQ(out.image.bytes, zoomtest::ReferenceResample(second, 8, 7).bytes);
}

TEST(ZoomBitsOfScanFormat, BlackAndWhitePhotoIsOneBit) {
  // A value that is not a depth passes through unchanged and is left for Setup to refuse with 2.
  // 0xFFFFFFFF does not fit in int32_t and becomes 0, which Setup refuses as well.
  struct Case {
    uint32_t format;
    int32_t bits;
    int setup;  // WQ_Zoom::Setup with these bits
  } const kCases[] = {
      {0x4D4E5048u, 1, 0}, {1, 1, 0},     {8, 8, 0},   {16, 16, 0},          {24, 24, 0},
      {48, 48, 0},         {0x54455854u, 0x54455854, 2}, {0xFFFFFFFFu, 0, 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(tanzelot::ZoomBitsOfScanFormat(c.format), c.bits);
    WQ_Zoom zoom;
    EXPECT_EQ(zoom.Setup(10, 10, 20, 20, tanzelot::ZoomBitsOfScanFormat(c.format), 2), c.setup);
  }
}

}  // namespace
