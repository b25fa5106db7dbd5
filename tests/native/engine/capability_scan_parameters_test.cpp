// What the negotiated values mean for a scan without the user interface.
#include "scanner/tanzelot/engine/scanner/base_scanner.h"
#include "tests/native/engine/capability_fixture.h"

namespace {

using namespace captest;

// A scanner that answers the feeder queries as told and records them.
class FeederScanner : public tanzelot::WqScanner_BaseScanner {
 public:
  int Query(int code, int, void* buffer, int size) override {
    asked.push_back(code);
    // A failing query is still recorded but leaves the buffer untouched, so the caller sees its
    // own old contents if it ignores the return value.
    if (failing == code) return 20;
    if (buffer && size >= 4) *static_cast<int*>(buffer) = code == 25 ? paperAnswer : 1;
    return 0;
  }
  int GetDefaultParameters(tanzelot::ScanParameters* p, int mode) override {
    modes.push_back(mode);
    if (mode == tanzelot::defaults::kPixelSizesOfRecord) {
      // The cast cuts off the fraction. The small addition keeps a product just under a whole
      // number from losing a pixel: 215.9 mm at 200 dpi is meant to give 1700.
      p->scanWidth = static_cast<int32_t>((p->areaRight - p->areaLeft + 0.00005) / 25.4 * p->scanDpiX);
      p->scanHeight = static_cast<int32_t>((p->areaBottom - p->areaTop + 0.00005) / 25.4 * p->scanDpiY);
    }
    return 0;
  }
  std::vector<int> asked, modes;
  int failing = 0;
  int paperAnswer = -1;
};

class NegotiatedScan : public CapabilityEngine {
 protected:
  // A failed ASSERT leaves only this helper; the calling test carries on.
  void Set(uint16_t cap, uint16_t type, double value) {
    ASSERT_EQ(Send(cap, MSG_SET, TWON_ONEVALUE, OneValueBlock(type, value)).rc, TWRC_SUCCESS) << cap;
  }
  tanzelot::ScanParameters Build(tanzelot::WqScanner_BaseScanner* scanner = nullptr, int* result = nullptr) {
    tanzelot::ScanParameters p;
    // Filled with a nonzero pattern, so a field that the conversion never sets does not pass for a
    // zero.
    std::memset(&p, 0x5A, sizeof(p));
    const int r = tanzelot::CapabilitiesToScanParameters(engine, scanner, &p);
    if (result) *result = r;
    return p;
  }
};

// The scanner runs at the next of 150, 300 or 600 dpi that is not below the request, while the
// output keeps the requested value: 200 is scanned at 300 and delivered at 200.
TEST_F(NegotiatedScan, ResolutionTheScannerUsesAndTheHostGets) {
  struct Case {
    double asked;
    int scanned;
  } const kCases[] = {{75, 150}, {150, 150}, {200, 300}, {300, 300}, {400, 600}, {600, 600}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.asked);
    Set(0x1118, TWTY_FIX32, c.asked);
    const tanzelot::ScanParameters p = Build();
    EXPECT_EQ(p.scanDpiX, c.scanned);
    EXPECT_EQ(p.scanDpiY, c.scanned);
    EXPECT_EQ(p.outDpi, static_cast<int>(c.asked));
  }
}

TEST_F(NegotiatedScan, PixelTypesSizesAndFlavor) {
  struct Case {
    int pixelType;
    uint32_t format;
  } const kTypes[] = {{0, 1}, {1, 8}, {2, 24}};
  for (const Case& c : kTypes) {
    Set(0x0101, TWTY_UINT16, c.pixelType);
    const tanzelot::ScanParameters p = Build();
    // Format and output depth are both the bits per pixel: 1, 8 or 24 for pixel types 0, 1 and 2.
    EXPECT_EQ(p.scanFormat, c.format);
    EXPECT_EQ(p.outBits, static_cast<int32_t>(c.format));
  }
  struct Size {
    int supported;
    int paper;
  } const kSizes[] = {{1, 1}, {2, 2}, {3, 6}, {4, 5}, {5, 3}};
  // The two numberings agree for 1 and 2 only, so a plain copy of the value would fail from 3 on.
  for (const Size& s : kSizes) {
    Set(0x1122, TWTY_UINT16, s.supported);
    EXPECT_EQ(Build().paperCode, s.paper);
  }
  Set(0x111F, TWTY_UINT16, 1);
  EXPECT_EQ(Build().colorReverse, 1);
}

TEST_F(NegotiatedScan, NoPaperSizeTakesTheFrameInMillimetres) {
  Set(0x1122, TWTY_UINT16, 0);
  engine.currentFrame = {1, 1, 5, 7};
  const tanzelot::ScanParameters p = Build();
  EXPECT_EQ(p.paperCode, 0);
  // The frame is held in inches and the area in millimetres: 1 * 25.4 is 25.4, 5 * 25.4 is 127 and
  // 7 * 25.4 is 177.8.
  EXPECT_DOUBLE_EQ(p.areaLeft, 25.4);
  EXPECT_DOUBLE_EQ(p.areaTop, 25.4);
  EXPECT_DOUBLE_EQ(p.areaRight, 127.0);
  EXPECT_DOUBLE_EQ(p.areaBottom, 177.8);
}

TEST_F(NegotiatedScan, BrightnessBecomesThresholdOrAdjustment) {
  struct Case {
    int pixelType;
    double brightness, contrast;
    int32_t threshold, adjBrightness, adjContrast;
  } const kCases[] = {
      {0, 0, 0, 0x8000, 0, 0},
      {0, 500, 0, 49151, 0, 0},
      {0, -1000, 0, 0, 0, 0},
      {0, 1000, 0, 65535, 0, 0},
      {0, 5, 0, 0x8000, 0, 0},  // below one tenth: the middle
      {2, 500, -255, 0x8000, 50, -25},
      {1, -999, 999, 0x8000, -99, 99},
  };
  // Pixel type 0 turns brightness into a threshold: 500 lies three quarters of the way from -1000
  // to 1000, and 0.75 * 65535 gives 49151. The other types keep the middle threshold and divide by
  // ten towards zero, so -255 becomes -25 and -999 becomes -99.
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.pixelType << " " << c.brightness);
    Set(0x0101, TWTY_UINT16, c.pixelType);
    Set(0x1101, TWTY_FIX32, c.brightness);
    Set(0x1103, TWTY_FIX32, c.contrast);
    const tanzelot::ScanParameters p = Build();
    EXPECT_EQ(p.threshold, c.threshold);
    EXPECT_EQ(p.brightness[0], c.adjBrightness);
    EXPECT_EQ(p.contrast[0], c.adjContrast);
  }
}

TEST_F(NegotiatedScan, FeederAndDuplex) {
  Set(0x1013, TWTY_BOOL, 1);
  EXPECT_EQ(Build().duplexMode, 1);
  EXPECT_EQ(Build().feederState, 0) << "without a scanner nothing is asked";

  FeederScanner scanner;
  int result = -1;
  EXPECT_EQ(Build(&scanner, &result).feederState, 4);
  EXPECT_EQ(result, 0);
  // Compares the whole list, so the order counts and an extra query fails the test. It has to
  // stand before the next Build, because the lists keep growing.
  EXPECT_EQ(scanner.asked, (std::vector<int>{21, 23, 25}));
  EXPECT_EQ(scanner.modes, (std::vector<int>{2, 4}));

  scanner.paperAnswer = 0;
  EXPECT_EQ(Build(&scanner).feederState, 0);

  // A failed paper query is no paper, not the answer of an earlier query.
  scanner.paperAnswer = -1;
  scanner.failing = 25;
  EXPECT_EQ(Build(&scanner, &result).feederState, 0);
  EXPECT_EQ(result, 0);

  // A failed feeder query is the result, and the duplex setting is left as it was.
  scanner.failing = 21;
  const tanzelot::ScanParameters p = Build(&scanner, &result);
  // The scanner's own code is passed on here, whereas the failed paper query above still gave 0.
  EXPECT_EQ(result, 20);
  // Build filled the record with 0x5A, so both zeros were written by the call, and duplex is 0
  // although the capability is still set to 1.
  EXPECT_EQ(p.feederState, 0);
  EXPECT_EQ(p.duplexMode, 0);
}

TEST_F(NegotiatedScan, OutputSizeFollowsTheScannersPixelCount) {
  FeederScanner scanner;
  Set(0x1122, TWTY_UINT16, 3);  // letter
  Set(0x1118, TWTY_FIX32, 200);
  tanzelot::ScanParameters p = Build(&scanner);
  // The scanner's size routine ran at the asked resolution, before the device's was chosen.
  EXPECT_EQ(p.outWidth, p.scanWidth);
  EXPECT_EQ(p.outHeight, p.scanHeight);
  EXPECT_EQ(p.scanDpiX, 300);
}

}  // namespace
