// Image data: the planar layout per pixel type against the predicted pattern, pages of
// many blocks, the feeder and duplex.
#include <gtest/gtest.h>

#include "testbed/devicesim/device_simulator.h"
#include "testbed/devicesim/test_pattern.h"
#include "tests/native/devicesim/host_commands.h"

namespace {

using devicesim::DeviceSimulator;
using devicesim::DeviceType;
using devicesim::Pixel;
using devicesim::SimulatorOptions;
using namespace devicesim_test;

// Drives an in-process DeviceSimulator with hand-built command blocks and compares the bytes it
// returns with the simulator's static predictions, ExpectedPixel, ExpectedDeviceLine and
// ExpectedHostLine. The DevicePattern tests need no device: they pin those predictions to worked
// numbers, so the page tests do not rest on a formula nobody checked. A page goes through window,
// start and block reads in that order, and the feeder tests follow how sheet count, page number
// and status bytes change along the way. Glass pages are predicted as page 0, feeder pages from 1
// upwards.
SimulatorOptions Feeder(int sheets, DeviceType type = DeviceType::kUsb) {
  SimulatorOptions o;
  o.type = type;
  o.feederSheets = sheets;
  return o;
}

// Reads pixel (x, y) out of a device page as the protocol lays it out.
Pixel DevicePixel(const Page& page, uint8_t colour, int x, int y) {
  // The cast widens the product before it is used as an offset; the caller keeps x and y inside
  // the page, as nothing is checked here.
  const uint8_t* line = page.data.data() + static_cast<size_t>(y) * page.lineBytes;
  switch (colour) {
    case 3:
      // A colour line holds all its red bytes, then all green, then all blue. With 37 pixels,
      // pixel 5 is at bytes 5, 42 and 79.
      return Pixel{line[x], line[page.pixels + x], line[2 * page.pixels + x]};
    case 2:
      return Pixel{line[x], line[x], line[x]};
    default: {
      // The leftmost pixel sits in the highest bit: x = 10 is byte 1, shifted right by 5.
      const uint8_t bit = (line[x / 8] >> (7 - x % 8)) & 1;
      return Pixel{bit, bit, bit};
    }
  }
}

struct PixelTypeCase {
  const char* name;
  uint8_t colour;
  uint8_t threshold;
  // Written out rather than computed: 37 bits round up to 5 bytes, grey takes 37 and colour 3 * 37
  // = 111.
  uint32_t expectedLineBytes;  // for 37 pixels
};

class DevicePixelTypes : public ::testing::TestWithParam<PixelTypeCase> {};

TEST_P(DevicePixelTypes, PlanarDataMatchesThePredictedPattern) {
  const PixelTypeCase& c = GetParam();
  DeviceSimulator sim;
  WindowArgs w;
  w.resolution = 0;  // 150 dpi: one pixel is four 600-dpi units
  w.colour = c.colour;
  w.threshold = c.threshold;
  w.left = 400;
  w.top = 800;
  w.width = 148;   // 37 pixels: a 1-bit line ends in a part byte
  w.height = 36;   // 9 lines
  const Page page = ScanPage(sim, w);
  // These checks must stop the test on failure, because the loops below index the data by pixels,
  // lines and lineBytes and would otherwise run past its end.
  ASSERT_EQ(page.pixels, 37);
  ASSERT_EQ(page.lines, 9);
  ASSERT_EQ(page.lineBytes, c.expectedLineBytes);
  ASSERT_EQ(page.data.size(), static_cast<size_t>(page.lineBytes) * page.lines);
  EXPECT_TRUE(sim.Violations().empty());

  // The prediction gets the same codes and position as the command that was sent; a field left out
  // of either would show up as a pixel mismatch.
  const devicesim::Window window = ToWindow(w);
  for (int y = 0; y < page.lines; ++y) {
    for (int x = 0; x < page.pixels; ++x) {
      const Pixel want = DeviceSimulator::ExpectedPixel(window, 0, x, y);
      const Pixel got = DevicePixel(page, c.colour, x, y);
      ASSERT_EQ(got.red, want.red) << x << "," << y;
      ASSERT_EQ(got.green, want.green) << x << "," << y;
      ASSERT_EQ(got.blue, want.blue) << x << "," << y;
    }
    // Comparing the whole line also covers the padding bits, which the pixel loop above never
    // looks at.
    const Bytes line(page.data.begin() + y * page.lineBytes, page.data.begin() + (y + 1) * page.lineBytes);
    EXPECT_EQ(line, DeviceSimulator::ExpectedDeviceLine(window, 0, y)) << y;
  }
  // 37 pixels fill four bytes and the top five bits of byte 4, which leaves the three low bits
  // that the mask 0x07 picks out.
  if (c.colour <= 1) {
    // The bits after the last pixel are clear.
    for (int y = 0; y < page.lines; ++y) EXPECT_EQ(page.data[y * page.lineBytes + 4] & 0x07, 0);
  }
}

// The last argument turns each case's name into the test's name, so names must be unique and hold
// no spaces or dashes.
INSTANTIATE_TEST_SUITE_P(
    AllCodes, DevicePixelTypes,
    ::testing::Values(PixelTypeCase{"BlackWhite", 0, 5, 5}, PixelTypeCase{"BlackWhiteLight", 0, 1, 5},
                      PixelTypeCase{"BlackWhiteDark", 0, 9, 5}, PixelTypeCase{"Halftone", 1, 5, 5},
                      PixelTypeCase{"Grey", 2, 5, 37}, PixelTypeCase{"Colour", 3, 5, 111}),
    [](const ::testing::TestParamInfo<PixelTypeCase>& param) { return std::string(param.param.name); });

// Builds the window directly, without a command block. At 150 dpi its 1024 units are 256 pixels
// each way, more than the pattern loops below visit.
devicesim::Window PatternWindow(uint8_t colour, uint8_t threshold = 5) {
  devicesim::Window w;
  w.resolutionCode = 0;
  w.colourCode = colour;
  w.thresholdCode = threshold;
  w.left = 400;
  w.top = 800;
  w.width = 1024;
  w.height = 1024;
  return w;
}

TEST(DevicePattern, ColourFollowsTheGlassPositionAndThePage) {
  // Hand-worked values: at 150 dpi pixel (3, 2) of a window at (400, 800) lies at glass
  // position (412, 808): red 412 mod 256, green 808 mod 256, blue (103 ^ 202) mod 256.
  const devicesim::Window w = PatternWindow(3);
  // With four units to a pixel, x is 400 + 3 * 4 = 412 and y is 800 + 2 * 4 = 808. The blue
  // operands 103 and 202 are those positions divided by 4. The pixel comes to (156, 40, 173).
  const Pixel p = DeviceSimulator::ExpectedPixel(w, 0, 3, 2);
  EXPECT_EQ(p.red, 412 % 256);
  EXPECT_EQ(p.green, 808 % 256);
  EXPECT_EQ(p.blue, (103 ^ 202) % 256);
  // Page 2 shifts each channel by a fixed amount.
  const Pixel q = DeviceSimulator::ExpectedPixel(w, 2, 3, 2);
  // Each sum wraps at 256 after the shift is added: the pixel becomes (230, 158, 83).
  EXPECT_EQ(q.red, (412 + 74) % 256);
  EXPECT_EQ(q.green, (808 + 118) % 256);
  EXPECT_EQ(q.blue, ((103 ^ 202) + 166) % 256);
  // The same glass point seen at 600 dpi from the glass origin.
  devicesim::Window fine = w;
  // Resolution code 2 makes a pixel one unit wide, so with the origin at 0 the pixel numbers are
  // the glass position itself.
  fine.resolutionCode = 2;
  fine.left = 0;
  fine.top = 0;
  const Pixel r = DeviceSimulator::ExpectedPixel(fine, 0, 412, 808);
  EXPECT_EQ(r.red, p.red);
  EXPECT_EQ(r.green, p.green);
  EXPECT_EQ(r.blue, p.blue);
}

TEST(DevicePattern, NeighbouringPixelsLinesAndPlanesDiffer) {
  const devicesim::Window w = PatternWindow(3);
  // Red follows x and green follows y, so red is compared sideways and green downwards. One pixel
  // is a step of 4 in either, which cannot wrap back to the same value.
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const Pixel p = DeviceSimulator::ExpectedPixel(w, 0, x, y);
      const Pixel right = DeviceSimulator::ExpectedPixel(w, 0, x + 1, y);
      const Pixel below = DeviceSimulator::ExpectedPixel(w, 0, x, y + 1);
      ASSERT_NE(p.red, right.red) << x << "," << y;
      ASSERT_NE(p.green, below.green) << x << "," << y;
    }
  }
  // Same pixel, different page: without this difference a duplex test could not tell a back side
  // from a front.
  const Pixel front = DeviceSimulator::ExpectedPixel(w, 1, 5, 5);
  const Pixel back = DeviceSimulator::ExpectedPixel(w, 2, 5, 5);
  EXPECT_NE(front.red, back.red);
}

TEST(DevicePattern, GreyAndOneBitModesAreConsistentWithColour) {
  const devicesim::Window colour = PatternWindow(3);
  const devicesim::Window grey = PatternWindow(2);
  const devicesim::Window light = PatternWindow(0, 1);
  const devicesim::Window middle = PatternWindow(0, 5);
  const devicesim::Window dark = PatternWindow(0, 9);
  const devicesim::Window halftone = PatternWindow(1, 5);
  int darkCount[3] = {0, 0, 0};
  int halftoneDarkInDarkArea = 0, halftoneDarkInLightArea = 0, darkArea = 0, lightArea = 0;
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 128; ++x) {
      const Pixel c = DeviceSimulator::ExpectedPixel(colour, 0, x, y);
      // The weights add up to 256, so the shift by 8 brings the sum back to 0..255. For (156, 40,
      // 173) it is 23029 >> 8 = 89, which is dark at a cut of 128.
      const int luminance = (77 * c.red + 150 * c.green + 29 * c.blue) >> 8;
      const Pixel g = DeviceSimulator::ExpectedPixel(grey, 0, x, y);
      ASSERT_EQ(g.red, luminance);
      ASSERT_EQ(g.green, luminance);
      ASSERT_EQ(g.blue, luminance);
      const Pixel m = DeviceSimulator::ExpectedPixel(middle, 0, x, y);
      ASSERT_EQ(m.red, luminance < 128 ? 1 : 0) << "threshold 5 cuts at 128";
      // In the 1-bit modes a set bit means dark, and red carries that bit, so adding it up counts
      // dark pixels.
      darkCount[0] += DeviceSimulator::ExpectedPixel(light, 0, x, y).red;
      darkCount[1] += m.red;
      darkCount[2] += DeviceSimulator::ExpectedPixel(dark, 0, x, y).red;
      const int h = DeviceSimulator::ExpectedPixel(halftone, 0, x, y).red;
      ASSERT_LE(h, 1);
      // Only the two ends of the scale are judged for halftone; luminance from 56 to 199 is
      // counted in neither area.
      if (luminance < 56) {
        ++darkArea;
        halftoneDarkInDarkArea += h;
      } else if (luminance >= 200) {
        ++lightArea;
        halftoneDarkInLightArea += h;
      }
    }
  }
  // A higher threshold code must give more dark pixels over the same area.
  EXPECT_LT(darkCount[0], darkCount[1]);
  EXPECT_LT(darkCount[1], darkCount[2]);
  // With an empty area the ratio checks below would compare 0 with 0 and fail as well; stopping
  // here names the real cause.
  ASSERT_GT(darkArea, 0);
  ASSERT_GT(lightArea, 0);
  // Multiplied out to avoid integer division: more than three quarters dark here, less than one
  // quarter in the next check. Of 100 pixels that is at least 76 and at most 24.
  EXPECT_GT(halftoneDarkInDarkArea * 4, darkArea * 3) << "mostly dark where the page is dark";
  EXPECT_LT(halftoneDarkInLightArea * 4, lightArea) << "mostly light where the page is light";
}

TEST(DevicePattern, ExpectedHostLineIsTheConvertedDeviceLine) {
  // Colour: planes interleaved per pixel; grey: copied; 1-bit: bytes inverted.
  devicesim::Window colour = PatternWindow(3);
  colour.width = 40;  // 10 pixels
  const Bytes device = DeviceSimulator::ExpectedDeviceLine(colour, 1, 4);
  ASSERT_EQ(device.size(), 30u);
  // Asking for 8 of the 10 pixels keeps the two widths apart: planes in the device line still
  // start 10 bytes apart, while the host line is only 24 bytes long. Host byte 7, the green of
  // pixel 2, comes from device byte 12.
  const Bytes host = DeviceSimulator::ExpectedHostLine(colour, 1, 4, 8);
  ASSERT_EQ(host.size(), 24u);
  for (int x = 0; x < 8; ++x) {
    EXPECT_EQ(host[3 * x], device[x]);
    EXPECT_EQ(host[3 * x + 1], device[10 + x]);
    EXPECT_EQ(host[3 * x + 2], device[20 + x]);
  }

  devicesim::Window grey = colour;
  grey.colourCode = 2;
  const Bytes greyDevice = DeviceSimulator::ExpectedDeviceLine(grey, 1, 4);
  EXPECT_EQ(DeviceSimulator::ExpectedHostLine(grey, 1, 4, 7), Bytes(greyDevice.begin(), greyDevice.begin() + 7));

  devicesim::Window bits = colour;
  bits.colourCode = 0;
  bits.width = 80;  // 20 pixels, 3 bytes
  const Bytes bitsDevice = DeviceSimulator::ExpectedDeviceLine(bits, 1, 4);
  ASSERT_EQ(bitsDevice.size(), 3u);
  // Nine pixels need a second byte for a single bit. The checks below expect that byte inverted as
  // a whole, so the seven bits after the ninth pixel follow the device line and are not cleared.
  const Bytes bitsHost = DeviceSimulator::ExpectedHostLine(bits, 1, 4, 9);
  ASSERT_EQ(bitsHost.size(), 2u);
  // The operator ~ works on int, so without the cast the inverse of 0x0F would be -16 instead of
  // 0xF0 and could not match a byte.
  EXPECT_EQ(bitsHost[0], static_cast<uint8_t>(~bitsDevice[0]));
  EXPECT_EQ(bitsHost[1], static_cast<uint8_t>(~bitsDevice[1]));

  // A host line wider than the device line has no answer.
  EXPECT_TRUE(DeviceSimulator::ExpectedHostLine(colour, 1, 4, 11).empty());
  // A width of zero gets the same empty answer as one pixel too many.
  EXPECT_TRUE(DeviceSimulator::ExpectedHostLine(colour, 1, 4, 0).empty());
}

TEST(DevicePages, APageOverTwoMegabytesComesInWholeBlocks) {
  DeviceSimulator sim;
  WindowArgs w;
  w.resolution = 2;
  w.colour = 3;
  w.left = 600;
  w.top = 1200;
  w.width = 1000;   // 3000 bytes a line
  w.height = 800;   // 2.4 MB
  const Page page = ScanPage(sim, w);
  ASSERT_EQ(page.lineBytes, 3000u);
  ASSERT_EQ(page.data.size(), 2400000u);
  // 21 lines (63000 bytes) per block: 38 blocks and one of 2 lines, each one device write.
  EXPECT_EQ(page.chunks, 39u);
  const std::vector<devicesim::TraceEntry> trace = sim.Trace();
  // The trace has one entry per command: window, geometry and start, then the 39 reads.
  ASSERT_EQ(trace.size(), 3u + 39u);
  EXPECT_EQ(trace.back().length, 6000u);
  EXPECT_EQ(trace.back().replyBytes, 6000u);
  const devicesim::Window window = ToWindow(w);
  for (int y = 0; y < page.lines; y += 7) {
    const Bytes line(page.data.begin() + y * 3000, page.data.begin() + (y + 1) * 3000);
    ASSERT_EQ(line, DeviceSimulator::ExpectedDeviceLine(window, 0, y)) << y;
  }
  // ScanPage sends no stop, so the page has to complete by itself once its last byte is read.
  EXPECT_EQ(sim.PagesCompleted(), 1);
  EXPECT_FALSE(sim.PageActive());
  EXPECT_TRUE(sim.Violations().empty());
}

TEST(DevicePages, TheGlassGivesPageZeroEveryTime) {
  DeviceSimulator sim;
  WindowArgs w;
  w.resolution = 0;
  w.colour = 2;
  w.width = 80;
  w.height = 40;
  const Page first = ScanPage(sim, w);
  const Page second = ScanPage(sim, w);
  EXPECT_EQ(first.data, second.data);
  // Equal scans could both be wrong, so the first line, 20 grey bytes, is also held against page 0
  // of the pattern.
  EXPECT_EQ(Bytes(first.data.begin(), first.data.begin() + 20),
            DeviceSimulator::ExpectedDeviceLine(ToWindow(w), 0, 0));
  EXPECT_EQ(sim.PagesCompleted(), 2);
}

// Makes a page of 20 * 10 = 200 bytes, the total that the feeder tests pass to start and read.
// Change the size here and those numbers must follow. Feed 1 asks for simplex, 2 for duplex, 0 for
// neither.
WindowArgs FeederWindow(uint8_t feed) {
  WindowArgs w;
  w.resolution = 0;
  w.colour = 2;
  w.width = 80;   // 20 pixels
  w.height = 40;  // 10 lines
  w.feed = feed;
  return w;
}

TEST(DeviceFeeder, SimplexTakesOneSheetPerPageThenJams) {
  DeviceSimulator sim(Feeder(2));
  // Byte 1 of the status block is followed through the whole test: 1 with paper, 0 once the feeder
  // is empty, 2 in a jam.
  EXPECT_EQ(Answer(sim, StatusBlockCommand())[1], 0x01) << "paper in the feeder";
  const Page one = ScanPage(sim, FeederWindow(1));
  EXPECT_EQ(sim.SheetsInFeeder(), 1);
  const Page two = ScanPage(sim, FeederWindow(1));
  EXPECT_EQ(sim.SheetsInFeeder(), 0);
  EXPECT_EQ(Answer(sim, StatusBlockCommand())[1], 0x00);
  // Feeder pages count from 1, so the two sheets must show the patterns of pages 1 and 2, not the
  // page 0 of the glass.
  const devicesim::Window window = ToWindow(FeederWindow(1));
  EXPECT_EQ(Bytes(one.data.begin(), one.data.begin() + 20), DeviceSimulator::ExpectedDeviceLine(window, 1, 0));
  EXPECT_EQ(Bytes(two.data.begin(), two.data.begin() + 20), DeviceSimulator::ExpectedDeviceLine(window, 2, 0));
  EXPECT_TRUE(sim.Violations().empty());

  // A third page with the feeder empty: a jam until the host stops.
  Exchange(sim, WindowCommand(FeederWindow(1)));
  // The start itself meets the empty feeder: no page becomes active, the status turns to 1 and a
  // read gets no bytes at all.
  Exchange(sim, StartCommand(200));
  EXPECT_FALSE(sim.PageActive());
  EXPECT_EQ(Answer(sim, StatusCommand()), Bytes{1});
  EXPECT_EQ(Answer(sim, StatusBlockCommand())[1], 0x02);
  EXPECT_TRUE(Exchange(sim, ReadBlockCommand(200)).empty());
  // Only the stop brings the status back to 0; the reads of status and data before it leave the
  // jam standing.
  Exchange(sim, StopCommand());
  EXPECT_EQ(Answer(sim, StatusCommand()), Bytes{0});
}

TEST(DeviceFeeder, DuplexScansFrontAndBackOfEachSheet) {
  DeviceSimulator sim(Feeder(2));
  const devicesim::Window window = ToWindow(FeederWindow(2));
  for (int page = 1; page <= 4; ++page) {
    SCOPED_TRACE(page);
    Exchange(sim, WindowCommand(FeederWindow(2)));
    Exchange(sim, StartCommand(200));
    // Asked before the read, because reading all 200 bytes completes the page.
    EXPECT_EQ(sim.CurrentPageNumber(), page);
    const Bytes data = Answer(sim, ReadBlockCommand(200));
    ASSERT_EQ(data.size(), 200u);
    EXPECT_EQ(Bytes(data.begin() + 180, data.end()), DeviceSimulator::ExpectedDeviceLine(window, page, 9));
    // Integer division steps the count down on even pages only: after pages 1 to 4 the feeder
    // holds 2, 1, 1 and 0 sheets.
    EXPECT_EQ(sim.SheetsInFeeder(), 2 - page / 2) << "a sheet leaves after its back side";
  }
  EXPECT_EQ(sim.PagesCompleted(), 4);
}

TEST(DeviceFeeder, ASimplexOnlyDeviceTakesASheetPerDuplexPage) {
  SimulatorOptions o = Feeder(2);
  // The window still asks for duplex; the device cannot turn the sheet, so one page costs a whole
  // sheet where a duplex device would still hold both.
  o.duplexCapable = false;
  DeviceSimulator sim(o);
  ScanPage(sim, FeederWindow(2));
  EXPECT_EQ(sim.SheetsInFeeder(), 1);
}

TEST(DeviceFeeder, StopEjectsTheSheetBeingScannedOrHalfScanned) {
  DeviceSimulator sim(Feeder(3));
  Exchange(sim, WindowCommand(FeederWindow(1)));
  Exchange(sim, StartCommand(200));
  // Half of the 200 bytes leaves the page active, so the stop has a sheet in progress to eject and
  // the count goes from 3 to 2.
  Answer(sim, ReadBlockCommand(100));
  Exchange(sim, StopCommand());
  EXPECT_FALSE(sim.PageActive());
  EXPECT_EQ(sim.SheetsInFeeder(), 2);

  // Duplex: the front is done, the host stops before the back.
  ScanPage(sim, FeederWindow(2));
  // The front alone does not use up the sheet; it stays counted until the stop below throws it
  // out.
  EXPECT_EQ(sim.SheetsInFeeder(), 2);
  Exchange(sim, StopCommand());
  EXPECT_EQ(sim.SheetsInFeeder(), 1);
  // Only the duplex front counts as completed, not the page that was stopped halfway.
  EXPECT_EQ(sim.PagesCompleted(), 1);
}

TEST(DeviceFeeder, TheSiblingTakesTheFeederWheneverItHoldsPaper) {
  DeviceSimulator sim(Feeder(1, DeviceType::kSibling));
  WindowArgs w = FeederWindow(0);
  // The sibling's window block has another parameter and no feed byte, so the host has no way to
  // choose the feeder here.
  Exchange(sim, WindowCommand(w, true));
  Exchange(sim, StartCommand(200));
  EXPECT_EQ(sim.CurrentPageNumber(), 1);
  Answer(sim, ReadBlockCommand(200));
  EXPECT_EQ(sim.SheetsInFeeder(), 0);
  // No new window is sent: the earlier one still applies, and the empty feeder leads to the glass
  // instead of a jam.
  Exchange(sim, StartCommand(200));
  EXPECT_EQ(sim.CurrentPageNumber(), 0) << "then the glass";
  EXPECT_TRUE(sim.Violations().empty());
}

}  // namespace

TEST(DevicePattern, ColourLineIsTheGlassColourOfEveryPixel) {
  // The colour line is made plane by plane; it must stay the glass colour of each pixel
  // at every resolution, window offset and page, where the bytes wrap too.
  struct Case {
    uint8_t resolution;
    uint16_t left, top;
    int page, y;
  };
  const Case cases[] = {{2, 0, 0, 0, 0}, {2, 13, 7, 1, 5},     {1, 300, 1001, 2, 33},
                        {0, 5, 4093, 7, 1}, {2, 4000, 8000, 11, 411}, {1, 1, 2, 255, 1023}};
  for (const Case& c : cases) {
    SCOPED_TRACE("resolution " + std::to_string(c.resolution) + " left " + std::to_string(c.left) + " page " +
                 std::to_string(c.page));
    devicesim::Window window = PatternWindow(3);
    window.resolutionCode = c.resolution;
    window.left = c.left;
    window.top = c.top;
    // Longer than 256 so that red wraps several times within a line even at one unit per pixel.
    // The count is passed on its own and does not come from the window's width.
    const int pixels = 1100;
    // The filler makes a byte that was never written stand out, where zero could pass for a
    // pattern value.
    Bytes line(3 * pixels, 0xEE);
    devicesim::PatternDeviceLine(window, pixels, c.page, c.y, line.data());
    // Glass positions are in 600-dpi units, so a pixel at 150 dpi covers 4 of them.
    const int step = 600 / window.Dpi();
    for (int x = 0; x < pixels; ++x) {
      const Pixel p = devicesim::GlassColour(c.page, c.left + x * step, c.top + c.y * step);
      ASSERT_EQ(line[x], p.red) << "x " << x;
      ASSERT_EQ(line[pixels + x], p.green) << "x " << x;
      ASSERT_EQ(line[2 * pixels + x], p.blue) << "x " << x;
    }
  }
}
