// Page sizes, the device's default parameters and the set-window command.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "scanner/tanzelot/engine/device/page_geometry.h"
#include "scanner/tanzelot/engine/scanner/base_scanner.h"

namespace {

using namespace tanzelot;

ScanParameters Defaults() {
  ScanParameters p;
  SetDefaultScanParameters(&p);
  return p;
}

// Paper code 0 makes the four edges count, in millimetres. All three resolutions start equal, so a
// test that needs them to differ changes them afterwards.
ScanParameters Area(double left, double top, double right, double bottom, int dpi) {
  ScanParameters p = Defaults();
  p.paperCode = 0;
  p.areaLeft = left;
  p.areaTop = top;
  p.areaRight = right;
  p.areaBottom = bottom;
  p.scanDpiX = p.scanDpiY = p.outDpi = dpi;
  return p;
}

TEST(DevicePageSize, PixelsFromTheAreaAndTheResolutions) {
  ScanParameters p = Area(10.0, 20.0, 110.0, 70.0, 300);
  // Three different resolutions show which one each size uses. The scan height takes the y
  // resolution, 50 / 25.4 * 150 = 295.3, cut to 295, while both output sizes use 600.
  p.scanDpiY = 150;
  p.outDpi = 600;
  ASSERT_EQ(ComputePageSize(&p, true, true), 0);
  EXPECT_EQ(p.scanWidth, 1181);   // 100 mm at 300 dpi
  EXPECT_EQ(p.scanHeight, 295);   // 50 mm at 150 dpi
  EXPECT_EQ(p.outWidth, 2362);
  EXPECT_EQ(p.outHeight, 1181);
  EXPECT_EQ(p.areaLeft, 10.0);    // custom areas stay as they are
}

TEST(DevicePageSize, PaperTakesTheAreaOnlyWithTheTakePaperFlag) {
  ScanParameters kept = Area(5.0, 5.0, 50.0, 50.0, 600);
  kept.paperCode = 1;  // A4
  // Without the flag the pixel size still comes from the paper. The 45 mm wide area would give
  // only 1062 pixels at 600 dpi, not 4960.
  ASSERT_EQ(ComputePageSize(&kept, false, false), 0);
  EXPECT_EQ(kept.scanWidth, 4960);
  EXPECT_EQ(kept.scanHeight, 7015);
  EXPECT_EQ(kept.areaLeft, 5.0);
  EXPECT_EQ(kept.areaRight, 50.0);

  // The copy still has the 5 to 50 mm area, so all four edges have to be overwritten for the
  // checks below to pass.
  ScanParameters taken = kept;
  ASSERT_EQ(ComputePageSize(&taken, true, false), 0);
  EXPECT_EQ(taken.areaLeft, 0.0);
  EXPECT_EQ(taken.areaTop, 0.0);
  // These edges match the paper's pixel size at 600 dpi: 4960 * 25.4 / 600 = 209.973 and 7015 *
  // 25.4 / 600 = 296.968.
  EXPECT_DOUBLE_EQ(taken.areaRight, 209.97333333333333);
  EXPECT_DOUBLE_EQ(taken.areaBottom, 296.9683333333333);
}

TEST(DevicePageSize, Refusals) {
  struct Case {
    const char* name;
    // Each change spoils one thing in an otherwise valid record of 100 by 100 mm, so the status 2
    // can be put down to that change. NaN needs its own row because every ordered comparison with
    // it is false, so a plain "right <= left" test would let it through.
    void (*change)(ScanParameters*);
  } const kCases[] = {
      {"unknown paper code", [](ScanParameters* p) { p->paperCode = 9; }},
      {"negative paper code", [](ScanParameters* p) { p->paperCode = -1; }},
      {"inverted width", [](ScanParameters* p) { p->areaRight = p->areaLeft; }},
      {"inverted height", [](ScanParameters* p) { p->areaBottom = p->areaTop - 1.0; }},
      {"not a number", [](ScanParameters* p) { p->areaRight = std::nan(""); }},
      {"zero x resolution", [](ScanParameters* p) { p->scanDpiX = 0; }},
      {"negative y resolution", [](ScanParameters* p) { p->scanDpiY = -300; }},
      {"zero output resolution", [](ScanParameters* p) { p->outDpi = 0; }},
      {"pixel count past int32", [](ScanParameters* p) { p->areaRight = 1e12; }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ScanParameters p = Area(0.0, 0.0, 100.0, 100.0, 300);
    c.change(&p);
    EXPECT_EQ(ComputePageSize(&p, false, true), 2);
  }
}

TEST(DevicePageSize, UnknownPaperWithTakePaperClearsTheArea) {
  ScanParameters p = Area(1.0, 2.0, 3.0, 4.0, 300);
  p.paperCode = 12;
  // The refusal does not leave the record as it was: with the take-paper flag set, the old edges
  // are gone even though the status is 2.
  EXPECT_EQ(ComputePageSize(&p, true, false), 2);
  EXPECT_EQ(p.areaLeft, 0.0);
  EXPECT_EQ(p.areaRight, 0.0);
  EXPECT_EQ(p.areaBottom, 0.0);
}

TEST(DeviceDefaultParameters, Modes) {
  struct Case {
    int mode;
    // The sizes follow from an area of 8.5 by 14 inches: 8.5 * 600 = 5100 and 14 * 600 = 8400, or
    // 1275 and 2100 at 150 dpi.
    int dpi, scanWidth, scanHeight, outWidth, outHeight;
  } const kCases[] = {
      {defaults::kFullArea, 600, 5100, 8400, 5100, 8400},
      {defaults::kPreview, 150, 1275, 2100, 1275, 2100},
      {defaults::kFullAreaWithPixels, 600, 5100, 8400, 5100, 8400},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mode);
    ScanParameters p = Defaults();
    p.brightness[0] = 33;  // fields the device does not own stay
    ASSERT_EQ(DeviceDefaultParameters(&p, c.mode), 0);
    EXPECT_EQ(p.areaLeft, 0.0);
    EXPECT_DOUBLE_EQ(p.areaRight, 215.9);
    EXPECT_DOUBLE_EQ(p.areaBottom, 355.6);
    EXPECT_EQ(p.paperCode, 5);
    EXPECT_EQ(p.scanFormat, 24u);
    EXPECT_EQ(p.scanDpiX, c.dpi);
    EXPECT_EQ(p.scanDpiY, c.dpi);
    EXPECT_EQ(p.outDpi, c.dpi);
    EXPECT_EQ(p.scanWidth, c.scanWidth);
    EXPECT_EQ(p.scanHeight, c.scanHeight);
    EXPECT_EQ(p.outWidth, c.outWidth);
    EXPECT_EQ(p.outHeight, c.outHeight);
    EXPECT_EQ(p.brightness[0], 33);
  }
}

TEST(DeviceDefaultParameters, PixelModesUseTheRecordAndItsPaper) {
  // Both modes must give the same results: they work from the edges, paper code and resolutions
  // already in the record instead of putting the device's full area there.
  for (int mode : {defaults::kPixelSizes, defaults::kPixelSizesOfRecord}) {
    SCOPED_TRACE(mode);
    ScanParameters p = Area(0.0, 0.0, 100.0, 50.0, 300);
    ASSERT_EQ(DeviceDefaultParameters(&p, mode), 0);
    EXPECT_EQ(p.scanWidth, 1181);
    // 50 mm at 300 dpi is 590.55 pixels, so the expected 590 shows that fractions are cut and not
    // rounded.
    EXPECT_EQ(p.outHeight, 590);
    p.paperCode = 6;  // Letter: the paper's size, the area unchanged
    ASSERT_EQ(DeviceDefaultParameters(&p, mode), 0);
    EXPECT_EQ(p.scanWidth, 2550);
    EXPECT_EQ(p.scanHeight, 3300);
    EXPECT_EQ(p.areaRight, 100.0);
  }
}

TEST(DeviceDefaultParameters, UnknownModeAndNullRecord) {
  ScanParameters p = Defaults();
  // A pattern over the whole record lets memcmp find a write to any field, so an unknown mode has
  // to be refused before the first assignment.
  std::memset(&p, 0x5A, sizeof(p));
  const ScanParameters before = p;
  EXPECT_EQ(DeviceDefaultParameters(&p, 5), 2);
  EXPECT_EQ(DeviceDefaultParameters(&p, -1), 2);
  EXPECT_EQ(std::memcmp(&p, &before, sizeof(p)), 0);
  EXPECT_EQ(DeviceDefaultParameters(nullptr, 0), 2);
}

// Joins two command bytes, low byte first. A width of 4972 is 0x136C, stored as 0x6C and then
// 0x13.
uint16_t U16(const CommandBlock& b, int at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

TEST(DeviceSetWindow, GreyA4At600) {
  ScanParameters p = Defaults();
  p.paperCode = 1;
  p.scanFormat = 8;
  ASSERT_EQ(ComputePageSize(&p, true, false), 0);
  CommandBlock b{};
  // The command starts full of 0x77, so the zero checks at the end fail if the builder leaves any
  // of those bytes unset.
  b.fill(0x77);
  ASSERT_EQ(BuildSetWindow(p, 240, false, &b), 0);
  EXPECT_EQ(b[0], 0x03);
  EXPECT_EQ(b[1], 0x0C);
  EXPECT_EQ(b[2], 0x11);
  EXPECT_EQ(b[6], 2);
  EXPECT_EQ(b[7], 2);
  EXPECT_EQ(b[8], 5);
  EXPECT_EQ(b[9], 2);
  EXPECT_EQ(U16(b, 10), 0);
  EXPECT_EQ(U16(b, 12), 0);
  // The extent sent is 12 units more than the page itself, here and in the height.
  EXPECT_EQ(U16(b, 14), 12 + 4960);
  EXPECT_EQ(U16(b, 16), 12 + 7014);  // 296.968 mm is 7014.99... units, cut to 7014
  EXPECT_EQ(b[18], 0);
  for (size_t i = 19; i < b.size(); ++i) EXPECT_EQ(b[i], 0) << i;
  EXPECT_EQ(b[3] | b[4] | b[5], 0);
}

TEST(DeviceSetWindow, CodesAndThreshold) {
  struct Case {
    int dpi;
    uint32_t format;
    // Counts for the formats 1 and 0x4D4E5048 only: 0 gives byte 1, 0x8000 gives 5 and 65535 gives
    // 9. The rows with format 8 or 24 hold a threshold of 1 and still expect 5, so the record's
    // value does not reach the device there.
    int32_t threshold;
    int paper;
    uint8_t resolution, colour, thresholdByte, paperByte;
  } const kCases[] = {
      {150, 1, 0x8000, 0, 0, 0, 5, 0xFF},
      {300, 0x4D4E5048, 0, 2, 1, 1, 1, 3},
      {600, 1, 65535, 3, 2, 0, 9, 4},
      {600, 1, 200000, 4, 2, 0, 9, 5},   // out-of-range thresholds are held to the scale
      {600, 1, -5, 5, 2, 0, 1, 0x0B},
      {300, 24, 1, 6, 1, 3, 5, 0x0C},
      {150, 8, 1, 7, 0, 2, 5, 0x0D},
      {150, 24, 1, 8, 0, 3, 5, 0x11},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.dpi << " " << c.format << " " << c.threshold << " " << c.paper);
    ScanParameters p = Area(0, 0, 100, 100, c.dpi);
    p.scanFormat = c.format;
    p.threshold = c.threshold;
    p.paperCode = c.paper;
    CommandBlock b{};
    ASSERT_EQ(BuildSetWindow(p, 241, false, &b), 0);
    EXPECT_EQ(b[6], c.resolution);
    EXPECT_EQ(b[7], c.colour);
    EXPECT_EQ(b[8], c.thresholdByte);
    EXPECT_EQ(b[9], c.paperByte);
  }
}

TEST(DeviceSetWindow, FeederAndDuplex) {
  struct Case {
    int type;
    bool feeder;
    int32_t duplex;
    uint8_t parameter;
    // Positions are in 600ths of an inch whatever the scan resolution: 50 mm gives 50 / 25.4 * 600
    // = 1181 although the scan runs at 300 dpi. With the feeder the left edge is sent as 0.
    uint16_t left;
    // 0 means no feeder, 1 feeder with one side, 2 feeder with duplex. The row with 0x1000001
    // shows that high bits in the duplex mode do not disturb the choice.
    uint8_t feed;
  } const kCases[] = {
      {240, false, 1, 0x11, 1181, 0},
      {240, true, 0, 0x11, 0, 1},
      {241, true, 1, 0x11, 0, 2},
      {241, true, 0x1000001, 0x11, 0, 2},
      {242, true, 1, 0x0D, 0, 0},   // older devices never get the feed byte
      {242, false, 0, 0x0D, 1181, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.type << " feeder " << c.feeder << " duplex " << c.duplex);
    ScanParameters p = Area(50.0, 10.0, 150.0, 60.0, 300);
    p.duplexMode = c.duplex;
    CommandBlock b{};
    ASSERT_EQ(BuildSetWindow(p, c.type, c.feeder, &b), 0);
    EXPECT_EQ(b[2], c.parameter);
    EXPECT_EQ(U16(b, 10), c.left);
    EXPECT_EQ(U16(b, 12), 236);
    EXPECT_EQ(b[18], c.feed);
  }
}

TEST(DeviceSetWindow, EdgesAreHeldInsideTheDevice) {
  // 215.9 x 355.6 mm from the origin ends exactly at the limits.
  ScanParameters p = Area(0.0, 0.0, 215.9, 355.6, 600);
  // The limits are 5112 and 8412 units. The full area is 5100 by 8400, and with the 12 extra units
  // it just reaches them without being cut.
  CommandBlock b{};
  ASSERT_EQ(BuildSetWindow(p, 240, false, &b), 0);
  EXPECT_EQ(U16(b, 14), 5112);
  EXPECT_EQ(U16(b, 16), 8412);
  // A window that would run past the right and bottom edges is cut.
  p = Area(200.0, 300.0, 260.0, 400.0, 600);
  // The left edge at 200 mm is 4724 units. The 60 mm width would be 1417 + 12 = 1429 units, but
  // only 5112 - 4724 = 388 remain, so 388 is sent.
  ASSERT_EQ(BuildSetWindow(p, 240, false, &b), 0);
  EXPECT_EQ(U16(b, 10), 4724);
  EXPECT_EQ(U16(b, 14), 5112 - 4724);
  EXPECT_EQ(U16(b, 12) + U16(b, 16), 8412);
}

TEST(DeviceSetWindow, RefusedBeforeAnythingCouldWrap) {
  // The edges travel as 16-bit unsigned values, and the room left is a subtraction from the limit.
  // A left edge of 216.5 mm is 5114 units, and 5112 - 5114 would wrap to a huge width, so such
  // windows need a refusal instead of a cut. The negative top is tried with the feeder on, because
  // the feeder excuses only the left edge.
  struct Case {
    const char* name;
    double left, top, right, bottom;
    int dpi;
    uint32_t format;
    int paper;
    bool feeder;
  } const kCases[] = {
      {"left past the right limit", 216.5, 0, 230, 10, 300, 24, 0, false},
      {"top past the bottom limit", 0, 356.2, 10, 400, 300, 24, 0, false},
      {"negative left", -1.0, 0, 10, 10, 300, 24, 0, false},
      {"negative top", 0, -0.5, 10, 10, 300, 24, 0, true},
      {"resolution 200", 0, 0, 10, 10, 200, 24, 0, false},
      {"16-bit grey", 0, 0, 10, 10, 300, 16, 0, false},
      {"text format", 0, 0, 10, 10, 300, 0x54455854, 0, false},
      {"paper 9", 0, 0, 10, 10, 300, 24, 9, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ScanParameters p = Area(c.left, c.top, c.right, c.bottom, c.dpi);
    p.scanFormat = c.format;
    p.paperCode = c.paper;
    CommandBlock b{};
    b.fill(0x77);
    EXPECT_EQ(BuildSetWindow(p, 240, c.feeder, &b), 2);
  }
}

TEST(DeviceSetWindow, FeederIgnoresTheLeftEdge) {
  ScanParameters p = Area(216.5, 0, 230, 10, 300);
  CommandBlock b{};
  // The same left edge is refused without the feeder. Here it never reaches the command, so it
  // must not be checked against the right limit either.
  ASSERT_EQ(BuildSetWindow(p, 240, true, &b), 0);
  EXPECT_EQ(U16(b, 10), 0);
}

}  // namespace
