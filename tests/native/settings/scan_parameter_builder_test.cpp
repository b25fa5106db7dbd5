/*
 * Checks how stored settings, a request and the caller's inputs become one record of scan
 * parameters. Each test starts from reset settings in memory, a scanner with a fixed glass size
 * and a feeder callback that counts its calls; it then writes settings by name, builds and
 * compares fields. Settings stay in force from one build to the next within a test, so the order
 * of the writes matters. Sizes are in millimetres until a resolution turns them into pixels.
 */
#include "scanner/tanzelot/engine/settings/scan_parameter_builder.h"

#include <gtest/gtest.h>

#include <cstring>

#include "scanner/tanzelot/engine/scanner/base_scanner.h"
#include "scanner/tanzelot/engine/settings/settings_routines.h"
#include "tests/native/settings/memory_settings.h"

namespace {

using namespace tanzelot;

// A scanner whose defaults and pixel sizes follow the glass of the device (8.5 x 14 in).
class GlassScanner : public WqScanner_BaseScanner {
 public:
  // Outside the preview mode the area, paper code and resolution are the caller's, so they must be
  // set before this call; only the pixel size is worked out here.
  int GetDefaultParameters(ScanParameters* p, int mode) override {
    if (mode == defaults::kPreview) {
      p->areaLeft = p->areaTop = 0;
      p->areaRight = 215.9;
      p->areaBottom = 355.6;
      p->scanDpiX = p->scanDpiY = 150;
    }
    double w = p->areaRight - p->areaLeft, h = p->areaBottom - p->areaTop;
    PaperSize(p->paperCode, &w, &h);
    // The small addition keeps a product that lands just under a whole number from losing a pixel
    // in the cast: 215.9 / 25.4 * 150 is to give 1275, not 1274.
    p->scanWidth = static_cast<int32_t>((w + 0.00005) / 25.4 * p->scanDpiX);
    p->scanHeight = static_cast<int32_t>((h + 0.00005) / 25.4 * p->scanDpiY);
    return 0;
  }
};

class Builder : public ::testing::Test {
 protected:
  Builder() {
    ResetSettings(settings, false);
    in.settings = &settings;
    in.scanner = &scanner;
    // The lambda reads feeder when it is called, so a test can change the answer between two
    // builds.
    in.askFeeder = [this] {
      ++feederQuestions;
      return feeder;
    };
    SetDefaultScanParameters(&in.preview);
    scanner.GetDefaultParameters(&in.preview, defaults::kPreview);
  }
  ScanParameters Build(int request, int expected = 0) {
    ScanParameters p;
    // Filled with a pattern instead of zeros, so that a field the builder forgets cannot pass for
    // a proper 0.
    std::memset(&p, 0x5A, sizeof(p));
    EXPECT_EQ(BuildScanParameters(&p, request, in), expected);
    return p;
  }
  MemorySettings settings;
  GlassScanner scanner;
  FeederReading feeder;  // what the caller's feeder question answers
  int feederQuestions = 0;
  BuilderInputs in;
};

TEST_F(Builder, FinalScanResolutions) {
  // The output size is counted at Resolution * Scale / 100, while outDpi keeps the plain
  // Resolution. Scale 75 of 600 gives 450, which is scanned at 300; scale 50 of 150 gives 75,
  // scanned at 150. Requests above 600 are scanned at 600, and descreening at 150 scans at 300.
  struct Case {
    const char* label;
    int32_t colorMode, resolution, scale, descreen;
    int32_t scanDpi, outDpi, sizeDpi;  // sizeDpi: the resolution the output size is counted at
  } const kCases[] = {
      {"scale 200 of 300, colour", 24, 300, 200, 0, 600, 300, 600},
      {"scale 50 of 150, grey", 8, 150, 50, 0, 150, 150, 75},
      {"1-bit at 1200", 1, 1200, 100, 0, 600, 1200, 1200},
      {"descreen colour 150", 24, 150, 100, 1, 300, 150, 150},
      {"2400 limited to the device", 24, 2400, 100, 0, 600, 2400, 2400},
      {"scale 75 of 600 rounds down", 8, 600, 75, 0, 300, 600, 450},
      {"halftone at 150", 0x4D4E5048, 150, 100, 0, 150, 150, 150},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    settings.WriteDword("ColorMode", c.colorMode);
    settings.WriteDword("Resolution", c.resolution);
    settings.WriteDword("Scale", c.scale);
    settings.WriteDword("AdjustDescreen", c.descreen);
    settings.WriteDword("DocumentSize", 1);
    const ScanParameters p = Build(request::kFinalScan);
    EXPECT_EQ(p.scanDpiX, c.scanDpi);
    EXPECT_EQ(p.scanDpiY, c.scanDpi);
    EXPECT_EQ(p.outDpi, c.outDpi);
    double w, h;
    PaperSize(1, &w, &h);
    EXPECT_EQ(p.outWidth, static_cast<int32_t>((w + 0.00005) / 25.4 * c.sizeDpi));
    EXPECT_EQ(p.outHeight, static_cast<int32_t>((h + 0.00005) / 25.4 * c.sizeDpi));
    EXPECT_EQ(p.paperCode, 1);
  }
}

TEST_F(Builder, BrightnessOfOneBitScansAndDescreenOnlyForTheFinalScan) {
  settings.WriteDword("AdjustMode", 1);
  settings.WriteDword("ColorMode", 1);
  settings.WriteDword("AdjustBrightness", 50);
  // The same brightness moves the threshold in opposite directions: from the neutral 32768 up to
  // 49151 for the final scan and down to 24576 for the preview.
  EXPECT_EQ(Build(request::kFinalScan).threshold, 49151);
  EXPECT_EQ(Build(request::kPreview).threshold, 24576);
  settings.WriteDword("AdjustBrightness", 0);
  EXPECT_EQ(Build(request::kFinalScan).threshold, 0x8000);
  EXPECT_EQ(Build(request::kPreview).threshold, 0x8000);

  settings.WriteDword("ColorMode", 24);
  settings.WriteDword("Resolution", 150);
  settings.WriteDword("AdjustDescreen", 1);
  EXPECT_EQ(Build(request::kFinalScan).descreen, 1);
  EXPECT_EQ(Build(request::kPreview).descreen, 0);
  // Descreening is dropped at 600 even though the setting is still on.
  settings.WriteDword("Resolution", 600);
  EXPECT_EQ(Build(request::kFinalScan).descreen, 0);
}

TEST_F(Builder, AdjustmentsFromTheSettings) {
  settings.WriteDword("AdjustMode", 1);
  settings.WriteDword("ColorMode", 24);
  // Names are looked up exactly, so this spelling has to match the one the builder reads.
  settings.WriteDword("AdjustContorast", -30);
  settings.WriteDword("AdjustGamma", 1800);
  settings.WriteDword("AdjustColorBalanceMG_M", 12);
  settings.WriteDword("AdjustHue", -90);
  // The numbers are pairs of input and output, so ten of them make five points: point 1 is (64,
  // 70) and point 4 is (255, 250). The last index below picks input (0) or output (1).
  settings.WriteString("AdjustTonecurvePointPos", "0,10,64,70,128,140,192,200,255,250");
  settings.WriteDword("AdjustColorReverse", 1);
  const ScanParameters p = Build(request::kFinalScan);
  EXPECT_EQ(p.contrast[0], -30);
  EXPECT_EQ(p.gamma[0], 1800);
  EXPECT_EQ(p.balanceMidtones[2], 12);
  EXPECT_EQ(p.balanceMidtones[0], 0);
  EXPECT_EQ(p.hue, -90);
  EXPECT_EQ(p.toneCurveMode, 4);
  EXPECT_EQ(p.toneCurvePointCount[0], 5);
  EXPECT_EQ(p.toneCurvePoints[0][1][1], 70);
  EXPECT_EQ(p.toneCurvePoints[0][4][0], 255);
  EXPECT_EQ(p.toneCurvePoints[1][1][0], 255);  // other channels keep the defaults
  EXPECT_EQ(p.colorReverse, 1);

  // Grey scans take no colour balance or hue.
  settings.WriteDword("ColorMode", 8);
  const ScanParameters grey = Build(request::kFinalScan);
  EXPECT_EQ(grey.balanceMidtones[2], 0);
  EXPECT_EQ(grey.hue, 0);
}

TEST_F(Builder, AutomaticLevelsOfThePreviewWhenAdjustingIsOff) {
  in.previewPresent = true;
  in.autoBlackPoint = 12;
  in.autoWhitePoint = 240;
  in.autoGamma = 1100;
  settings.WriteDword("ColorMode", 8);
  const ScanParameters p = Build(request::kFinalScan);
  EXPECT_EQ(p.blackPoint[0], 12);
  EXPECT_EQ(p.whitePoint[0], 240);
  EXPECT_EQ(p.gamma[0], 1100);
  settings.WriteDword("ColorMode", 1);
  // One-bit scans do not take the automatic gamma of 1100; they stay at 1000.
  EXPECT_EQ(Build(request::kFinalScan).gamma[0], 1000);
}

TEST_F(Builder, OrientationFromRotationAndMirror) {
  const int32_t kRotations[] = {0, 2, 4, 6};
  const int32_t kPlain[] = {0, 2, 4, 6};
  // Mirroring is not simply one more than the plain value: 0 and 2 become 1 and 3, but 4 becomes 7
  // and 6 becomes 5.
  const int32_t kMirrored[] = {1, 3, 7, 5};
  for (int i = 0; i < 4; ++i) {
    settings.WriteDword("Rotation", kRotations[i]);
    settings.WriteDword("ImageMirror", 0);
    EXPECT_EQ(Build(request::kFinalScan).orientation, kPlain[i]);
    settings.WriteDword("ImageMirror", 1);
    EXPECT_EQ(Build(request::kReprocess).orientation, kMirrored[i]);
  }
}

TEST_F(Builder, FeederAndDuplex) {
  // The first value is the result of the query, the second tells whether the feeder holds paper.
  feeder = {0, true};
  settings.WriteDword("ADF_Mode", 1);
  ScanParameters p = Build(request::kFinalScan);
  EXPECT_EQ(p.feederState, 4);
  EXPECT_EQ(p.duplexMode, 1);
  settings.WriteDword("RotateBackSide", 1);
  // Turning the back side adds the bit 0x1000000 to the duplex value 1.
  EXPECT_EQ(Build(request::kFinalScan).duplexMode, 0x1000001);

  // A failed query is the result; the adjustments are not applied.
  settings.WriteDword("AdjustMode", 1);
  settings.WriteDword("AdjustBrightness", 40);
  feeder = {20, false};
  p = Build(request::kFinalScan, 20);
  EXPECT_EQ(p.feederState, 0);
  // Brightness still equals the preview's value instead of 40, which shows that the build stopped
  // before the adjustments.
  EXPECT_EQ(p.brightness[0], in.preview.brightness[0]);

  // An empty feeder is asked, but not used.
  feeder = {0, false};
  EXPECT_EQ(Build(request::kFinalScan).feederState, 0);

  // No scanner, nobody to ask.
  in.scanner = nullptr;
  in.askFeeder = nullptr;
  // With nobody to ask, the build answers 2 and feederState is still written as 0.
  EXPECT_EQ(Build(request::kFinalScan, 2).feederState, 0);
}

// The device hears the feeder questions only for a final scan, and only once its
// settings passed.
TEST_F(Builder, FeederIsAskedOnlyForAValidFinalScan) {
  struct Case {
    const char* label;
    int request;
    int32_t scale;  // 401 is out of range
    int questions;
  } const kCases[] = {
      {"final scan", request::kFinalScan, 100, 1},
      {"final scan, invalid settings", request::kFinalScan, 401, 0},
      {"preview", request::kPreview, 100, 0},
      {"zoom", request::kZoom, 100, 0},
      {"re-processing", request::kReprocess, 100, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    settings.WriteDword("Scale", c.scale);
    feederQuestions = 0;
    ScanParameters p;
    // The result is not compared, since the row with scale 401 is meant to fail; only the number
    // of questions counts.
    BuildScanParameters(&p, c.request, in);
    EXPECT_EQ(feederQuestions, c.questions);
  }
}

TEST_F(Builder, CropIsNormalisedMirroredAndMovedByThePreviewArea) {
  in.preview.areaLeft = 10;
  in.preview.areaTop = 20;
  in.preview.areaRight = 210;
  in.preview.areaBottom = 320;
  // Sorted, the crop runs from 50 to 150 across and from 100 to 200 down. Adding the preview's
  // corner (10, 20) gives 60, 120, 160 and 220.
  const double crop[4] = {150, 200, 50, 100};  // right and bottom swapped
  std::memcpy(in.crop, crop, sizeof(crop));
  settings.WriteDword("DocumentSize", 0);
  ScanParameters p = Build(request::kFinalScan);
  EXPECT_EQ(p.areaLeft, 60);
  EXPECT_EQ(p.areaTop, 120);
  EXPECT_EQ(p.areaRight, 160);
  EXPECT_EQ(p.areaBottom, 220);
  settings.WriteDword("ImageMirror", 1);
  p = Build(request::kFinalScan);
  // The preview is 200 wide, so a mirrored x becomes 200 - x before the left offset of 10 is
  // added. The edges trade places: the old right edge, 150, gives the new left one.
  EXPECT_EQ(p.areaLeft, 10 + (200 - 150));
  EXPECT_EQ(p.areaRight, 10 + (200 - 50));
}

TEST_F(Builder, PreviewFitsThePane) {
  in.pane = {0, 0, 424, 624};  // 400 x 600 inside the margins
  ScanParameters p = Build(request::kPreview);
  EXPECT_EQ(p.scanDpiX, 150);
  EXPECT_EQ(p.outDpi, 150);
  EXPECT_EQ(p.outBits, 24);
  EXPECT_EQ(p.scanWidth, 1275);
  EXPECT_EQ(p.scanHeight, 2100);
  EXPECT_EQ(p.outHeight, 600);
  // The height is the tighter limit: a width of 400 would need about 658 rows, but the pane has
  // 600. The width follows from the scan's proportions, 600 * 1275 / 2100 = 364.
  EXPECT_EQ(p.outWidth, 600 * 1275 / 2100);
  in.pane = {};
  p = Build(request::kPreview);
  EXPECT_EQ(p.outWidth, p.scanWidth);
  // A pane smaller than its margins is treated as empty, never as a negative size.
  in.pane = {0, 0, 20, 20};
  p = Build(request::kPreview);
  EXPECT_EQ(p.outWidth, p.scanWidth);
}

TEST_F(Builder, ZoomRaisesTheResolutionUntilThePaneIsFilled) {
  in.pane = {0, 0, 624, 624};  // 600 x 600
  const double large[4] = {0, 0, 100, 100};
  std::memcpy(in.crop, large, sizeof(large));
  ScanParameters p = Build(request::kZoom);
  EXPECT_EQ(p.outDpi, 300);  // 100 mm at 150 dpi is 590 pixels, at 300 dpi 1181
  EXPECT_EQ(p.outWidth, 600);
  const double tiny[4] = {0, 0, 10, 10};
  std::memcpy(in.crop, tiny, sizeof(tiny));
  p = Build(request::kZoom);
  // Even at 1200 dpi, 10 mm is only 472 pixels, less than the pane's 600, so the climb ends at
  // 1200 without filling it. The device itself scans at 600.
  EXPECT_EQ(p.outDpi, 1200);
  EXPECT_EQ(p.scanDpiX, 600);
}

TEST_F(Builder, InvalidSettingsOrRequestsLeaveTheRecord) {
  settings.WriteDword("Scale", 401);
  for (int request : {request::kFinalScan, request::kPreview, request::kZoom}) {
    ScanParameters p;
    std::memset(&p, 0x5A, sizeof(p));
    EXPECT_EQ(BuildScanParameters(&p, request, in), 2);
    // The fill pattern is still there, so a rejected build did not touch this field.
    EXPECT_EQ(p.outWidth, 0x5A5A5A5A);
  }
  ScanParameters p;
  EXPECT_EQ(BuildScanParameters(&p, request::kReprocess, in), 0);  // a re-processing copy does not validate
  EXPECT_EQ(BuildScanParameters(&p, 2, in), 2);
}

}  // namespace
