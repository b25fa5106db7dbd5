/*
 * Pins the values, the byte layout and the small lookups of the scan parameter record. Defaults
 * fills a record with a poison pattern before asking for the defaults, so the tests that use it
 * notice a field left unwritten. The other tests call the paper, line length and orientation
 * helpers directly and need no record.
 */
#include "scanner/tanzelot/engine/params/scan_parameters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using tanzelot::ScanParameters;

ScanParameters Defaults() {
  ScanParameters p;
  std::memset(&p, 0x5A, sizeof(p));  // poison: every byte must be written
  tanzelot::SetDefaultScanParameters(&p);
  return p;
}

TEST(ScanParameters, Defaults) {
  const ScanParameters p = Defaults();
  EXPECT_EQ(p.areaLeft, 0.0);
  EXPECT_EQ(p.areaTop, 0.0);
  EXPECT_EQ(p.areaRight, 210.0);
  EXPECT_EQ(p.areaBottom, 279.0);
  EXPECT_EQ(p.scanDpiX, 600);
  EXPECT_EQ(p.scanDpiY, 600);
  EXPECT_EQ(p.outDpi, 600);
  EXPECT_EQ(p.scanFormat, 24u);
  EXPECT_EQ(p.outBits, 24);
  // 210 mm at 600 dpi is 4960.6 pixels and 279 mm is 6590.6 lines; the defaults hold the whole
  // parts, without rounding up.
  EXPECT_EQ(p.outWidth, 4960);
  EXPECT_EQ(p.outHeight, 6590);
  EXPECT_EQ(p.threshold, 0x8000);
  EXPECT_EQ(p.toneCurveMode, 0);
  for (int c = 0; c < tanzelot::kChannels; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(p.brightness[c], 0);
    EXPECT_EQ(p.contrast[c], 0);
    EXPECT_EQ(p.gamma[c], 1000);
    EXPECT_EQ(p.blackPoint[c], 0);
    EXPECT_EQ(p.reserved3[c], 128);
    EXPECT_EQ(p.whitePoint[c], 255);
    EXPECT_EQ(p.reserved4[c], 0);
    EXPECT_EQ(p.blackLevel[c], 0);
    EXPECT_EQ(p.whiteLevel[c], 255);
    EXPECT_EQ(p.reserved5[c], 0);
    EXPECT_EQ(p.balanceShadows[c], 0);
    EXPECT_EQ(p.balanceMidtones[c], 0);
    EXPECT_EQ(p.balanceHighlights[c], 0);
    EXPECT_EQ(p.toneCurveValue[c], 0);
    EXPECT_EQ(p.toneCurvePointCount[c], 2);
    EXPECT_EQ(p.toneCurvePoints[c][0][0], 0);
    EXPECT_EQ(p.toneCurvePoints[c][0][1], 0);
    EXPECT_EQ(p.toneCurvePoints[c][1][0], 255);
    EXPECT_EQ(p.toneCurvePoints[c][1][1], 255);
    // The points (0, 0) and (255, 255) make a straight curve, and the slots past the count must be
    // zero too.
    for (int i = 2; i < tanzelot::kMaxCurvePoints; ++i) {
      EXPECT_EQ(p.toneCurvePoints[c][i][0], 0);
      EXPECT_EQ(p.toneCurvePoints[c][i][1], 0);
    }
  }
  EXPECT_EQ(p.hue, 0);
  EXPECT_EQ(p.saturation, 0);
  EXPECT_EQ(p.lightness, 0);
  EXPECT_EQ(p.colorReverse, 0);
  // Or-ing the fields gives zero just when every one of them is zero.
  EXPECT_EQ(p.reserved0 | p.reserved1 | p.reserved2 | p.reserved6 | p.feederState | p.duplexMode | p.paperCode, 0);
  EXPECT_EQ(p.scanWidth | p.scanHeight | p.orientation | p.sharpness | p.descreen | p.lowDensity, 0);
}

// The preview cache stores the record as bytes: the layout is a file format.
TEST(ScanParameters, LittleEndianLayoutAtFixedOffsets) {
  ScanParameters p = Defaults();
  p.reserved6 = 0x01020304;
  unsigned char bytes[sizeof(ScanParameters)];
  std::memcpy(bytes, &p, sizeof(p));
  // The low byte of 0x01020304 comes first, so offset 884 holds 0x04 and 887 holds 0x01. Moving a
  // field would make caches already on disk read wrongly.
  EXPECT_EQ(bytes[884], 0x04);
  EXPECT_EQ(bytes[887], 0x01);
  EXPECT_EQ(bytes[880], 0x00);  // threshold 0x8000 little-endian
  EXPECT_EQ(bytes[881], 0x80);
  const double right = 210.0;
  EXPECT_EQ(std::memcmp(bytes + 40, &right, 8), 0);
  // Reserved fields survive a byte copy, as the cache round trip needs.
  ScanParameters back;
  std::memcpy(&back, bytes, sizeof(back));
  EXPECT_EQ(std::memcmp(&back, &p, sizeof(p)), 0);
}

TEST(ScanParameters, PaperSizesAndLineLengths) {
  double w = -1, h = -1;
  EXPECT_FALSE(tanzelot::PaperSize(0, &w, &h));
  EXPECT_FALSE(tanzelot::PaperSize(9, &w, &h));
  ASSERT_TRUE(tanzelot::PaperSize(6, &w, &h));
  EXPECT_EQ(w, 215.9);
  EXPECT_EQ(h, 279.4);
  // Each paper is an exact number of pixels at 1200 dpi.
  for (int code = 1; code <= 8; ++code) {
    SCOPED_TRACE(code);
    ASSERT_TRUE(tanzelot::PaperSize(code, &w, &h));
    // Code 6 gives 215.9 x 1200 / 25.4 = 10200 and 279.4 gives 13200. The tolerance covers
    // floating-point rounding.
    const double px = w * 1200 / 25.4, py = h * 1200 / 25.4;
    EXPECT_NEAR(px, static_cast<double>(static_cast<long>(px + 0.5)), 1e-6);
    EXPECT_NEAR(py, static_cast<double>(static_cast<long>(py + 0.5)), 1e-6);
  }
  struct Case {
    uint32_t format;
    int bits;
    int64_t bytesFor10;
  } const kCases[] = {{1, 1, 2}, {0x4D4E5048, 1, 2}, {0x54455854, 1, 2}, {8, 8, 10}, {24, 24, 30}, {48, 48, 60}};
  // 10 pixels of 1 bit round up to 2 bytes. Lines get no further padding: 10 pixels of 24 bits
  // take 30 bytes.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(tanzelot::BitsPerPixelOf(c.format), c.bits);
    EXPECT_EQ(tanzelot::LineBytes(10, tanzelot::BitsPerPixelOf(c.format)), c.bytesFor10);
  }
}

TEST(ScanParameters, HalfTurnOfOrientation) {
  // A half turn flips bit 1 of the code: 0 and 2 swap, 4 and 6 swap. Doing it twice returns to the
  // start.
  const int32_t kTurned[] = {2, 3, 0, 1, 6, 7, 4, 5};
  for (int32_t o = 0; o < 8; ++o) {
    EXPECT_EQ(tanzelot::OrientationTurnedHalf(o), kTurned[o]);
    EXPECT_EQ(tanzelot::OrientationTurnedHalf(tanzelot::OrientationTurnedHalf(o)), o);
  }
}

}  // namespace
