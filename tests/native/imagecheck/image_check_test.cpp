/*
 * Builds pictures from the simulated device's expected lines, turns them into BMP images and
 * checks that CheckImage accepts the right ones and refuses those that do not fit the window.
 * SmallWindow gives the scan area, Deliver lays its lines out per orientation, and AsBmp passes
 * the result through MakeBmp and ReadBmp before the check. The trace tests work on text alone:
 * lines written by FormatTraceEntry are collected by WindowsOfTrace, and DefaultPageOf numbers
 * their pages.
 */
#include "testbed/imagecheck/image_check.h"

#include <gtest/gtest.h>

#include <cstdint>

#include <string>
#include <vector>

#include "testbed/devicesim/device_simulator.h"
#include "testbed/imagecheck/orientation.h"
#include "testbed/imagecheck/trace_windows.h"

namespace imagecheck {
namespace {

using devicesim::Window;

// A 1 x 0.5 inch window at 150 dpi (150 x 75 pixels), away from the glass's corner.
Window SmallWindow(uint8_t colourCode) {
  // Positions and lengths are in 1/600 inch: 600 x 150 / 600 gives 150 pixels and 300 gives 75
  // rows. Resolution code 0 goes with 150 dpi here.
  Window w;
  w.resolutionCode = 0;
  w.colourCode = colourCode;
  w.left = 120;
  w.top = 240;
  w.width = 600;
  w.height = 300;
  return w;
}

// The picture a correct transfer delivers, built forwards (scanner pixel (a, x) to its
// place in the picture, per orientation), in host sample order, top-down.
struct Picture {
  int32_t width, height;
  int bits;
  size_t stride;
  std::vector<uint8_t> rows;
};

// scanWidth and scanRows count scanner pixels and rows; a turned orientation swaps them, so 150 x
// 75 becomes a picture 75 wide and 150 high. The formulas go from scanner to picture without
// calling ToScanner, which maps the other way, so the two directions stay independent.
Picture Deliver(const Window& w, int page, int orientation, int32_t scanWidth, int32_t scanRows) {
  Picture p;
  p.bits = w.Bits();
  p.width = IsTurned(orientation) ? scanRows : scanWidth;
  p.height = IsTurned(orientation) ? scanWidth : scanRows;
  p.stride = PaddedRowBytes(p.width, p.bits);
  p.rows.assign(p.stride * static_cast<size_t>(p.height), 0);
  const int32_t W = p.width, H = p.height;
  for (int32_t a = 0; a < scanRows; ++a) {
    const std::vector<uint8_t> line = devicesim::DeviceSimulator::ExpectedHostLine(w, page, a, scanWidth);
    for (int32_t x = 0; x < scanWidth; ++x) {
      // Orientation 0 keeps row a and column x. For orientation 6 with W = 75, scanner pixel (0,
      // 0) goes to row 0, column 74, and (0, 149) goes to row 149 of that same column: a clockwise
      // quarter turn.
      int32_t r = a, c = x;
      switch (orientation) {
        case 1: c = W - 1 - x; break;
        case 2: r = H - 1 - a; c = W - 1 - x; break;
        case 3: r = H - 1 - a; break;
        case 4: r = H - 1 - x; c = a; break;
        case 5: r = H - 1 - x; c = W - 1 - a; break;
        case 6: r = x; c = W - 1 - a; break;
        case 7: r = x; c = a; break;
        default: break;
      }
      uint8_t* row = &p.rows[static_cast<size_t>(r) * p.stride];
      if (p.bits == 1) {
        // The leftmost pixel is the high bit of a byte: x = 10 is read from byte 1 by a shift of
        // 5. The rows start as zeros, so only set bits need writing.
        if ((line[static_cast<size_t>(x) / 8] >> (7 - x % 8)) & 1) row[c / 8] |= static_cast<uint8_t>(0x80 >> (c % 8));
      } else {
        const size_t n = static_cast<size_t>(p.bits / 8);
        for (size_t k = 0; k < n; ++k) row[static_cast<size_t>(c) * n + k] = line[static_cast<size_t>(x) * n + k];
      }
    }
  }
  return p;
}

BmpImage Read(const std::vector<uint8_t>& file) {
  BmpImage image;
  std::string error;
  // The fatal ASSERT form cannot be used in a function that returns a value, so a failed read is
  // recorded and the test goes on.
  EXPECT_TRUE(ReadBmp(file.data(), file.size(), &image, &error)) << error;
  return image;
}

BmpImage AsBmp(const Picture& p, int dpi) {
  return Read(MakeBmp(p.width, p.height, p.bits, dpi, p.rows.data(), p.stride, true));
}

struct Mode {
  uint8_t colourCode;
  const char* name;
};
const Mode kModes[] = {
    {devicesim::kColourBlackWhite, "black_white"},
    {devicesim::kColourGrey, "grey"},
    {devicesim::kColourRgb, "rgb"},
};

class ImageCheckModes : public ::testing::TestWithParam<Mode> {};

TEST_P(ImageCheckModes, CorrectPicturesMatchInEveryOrientationAndAChangedPixelDoesNot) {
  const Window w = SmallWindow(GetParam().colourCode);
  for (int orientation = 0; orientation < kOrientations; ++orientation) {
    SCOPED_TRACE(orientation);
    Picture p = Deliver(w, 0, orientation, 150, 75);
    const CheckOutcome good = CheckImage(AsBmp(p, 150), w, 0, orientation);
    EXPECT_TRUE(good.match) << good.text;
    const std::string size = IsTurned(orientation) ? "75x150" : "150x75";
    EXPECT_EQ(good.text, "match " + size + " bits " + std::to_string(w.Bits()));

    // Any other orientation of a picture that is not symmetric fails.
    const int other = orientation ^ 1;
    // Flipping the lowest bit pairs 0 with 1, 2 with 3, 4 with 5 and 6 with 7. Both of a pair are
    // turned or both are not, so the size still agrees and the pixels have to tell them apart.
    EXPECT_FALSE(CheckImage(AsBmp(p, 150), w, 0, other).match) << "orientation " << other;

    // One changed pixel, far from the first: the mismatch names it.
    const size_t rowBytes = (static_cast<size_t>(p.width) * p.bits + 7) / 8;
    // rowBytes leaves out the padding, where a change would not touch a pixel. In black and white,
    // 150 pixels take 19 bytes, and 0x80 in the last one is pixel 144; the two lowest bits of that
    // byte lie past the width.
    p.rows[p.stride * static_cast<size_t>(p.height - 2) + rowBytes - 1] ^= 0x80;
    const CheckOutcome bad = CheckImage(AsBmp(p, 150), w, 0, orientation);
    EXPECT_FALSE(bad.match);
    EXPECT_NE(bad.text.find("y=" + std::to_string(p.height - 2)), std::string::npos) << bad.text;
  }
}

INSTANTIATE_TEST_SUITE_P(Colours, ImageCheckModes, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<Mode>& p) { return std::string(p.param.name); });

TEST(ImageCheck, RefusesWhatDoesNotFitTheWindow) {
  const Window w = SmallWindow(devicesim::kColourRgb);
  const Picture good = Deliver(w, 0, 0, 150, 75);
  struct Case {
    const char* name;
    BmpImage image;
    Window window;
    int page;
    const char* textPart;
  };
  BmpImage topDown = AsBmp(good, 150);
  topDown.storedBottomUp = false;
  Window grey = w;
  grey.colourCode = devicesim::kColourGrey;
  Window higher = w;
  higher.resolutionCode = 1;
  Window narrower = w;
  narrower.width = 598;  // 149 pixels at 150 dpi
  BmpImage farOffDensity = AsBmp(good, 150);
  // This is -2147483647: its distance from the roughly 5906 pixels per metre of 150 dpi does not
  // fit in 32 bits.
  farOffDensity.xPelsPerMeter = INT32_MIN + 1;
  const Case kCases[] = {
      {"another page of the feeder", AsBmp(good, 150), w, 1, "pixel x=0 y=0"},
      {"bits differ from the window", AsBmp(good, 150), grey, 0, "bits 24"},
      {"top-down rows", topDown, w, 0, "top-down"},
      {"resolution field", AsBmp(good, 300), w, 0, "resolution"},
      {"resolution of the window", AsBmp(good, 150), higher, 0, "resolution"},
      {"density far below any resolution", farOffDensity, w, 0, "resolution"},
      {"wider than the device's lines", AsBmp(good, 150), narrower, 0, "exceeds"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const CheckOutcome outcome = CheckImage(c.image, c.window, c.page, 0);
    EXPECT_FALSE(outcome.match);
    EXPECT_NE(outcome.text.find(c.textPart), std::string::npos) << outcome.text;
  }
}

TEST(ImageCheck, APartOfTheDeviceLineFromItsLeftEdgeMatches) {
  // The host may deliver fewer pixels than the device sends per line.
  const Window w = SmallWindow(devicesim::kColourGrey);
  const CheckOutcome outcome = CheckImage(AsBmp(Deliver(w, 0, 0, 144, 75), 150), w, 0, 0);
  EXPECT_TRUE(outcome.match) << outcome.text;
}

TEST(TraceWindows, ReadsTheSimulatorsOwnLinesAndNumbersFeederPages) {
  // Lines as the simulator's trace writes them, between other traffic.
  auto line = [](const Window& w, int occurrence) {
    devicesim::TraceEntry e;
    e.command = devicesim::Command::kSetWindow;
    e.opcode = 0x0C;
    e.occurrence = occurrence;
    e.window = w;
    e.replyBytes = 1;
    return devicesim::FormatTraceEntry(e);
  };
  Window glass = SmallWindow(devicesim::kColourRgb);
  glass.thresholdCode = 7;
  glass.paperCode = 0x12;
  Window feeder = SmallWindow(devicesim::kColourGrey);
  feeder.feed = devicesim::kFeedOneSide;
  feeder.left = 4000;
  feeder.height = 8412;
  Window duplex = feeder;
  duplex.feed = devicesim::kFeedBothSides;
  const std::string trace = "status#1 op=0x09 p=0x00 reply=1\n" + line(glass, 1) + "\n" + line(feeder, 2) +
                            "\nreadblock#1 op=0x0e p=0x00 length=100 reply=100\n" + line(feeder, 3) + " VIOLATION: x\n" +
                            line(duplex, 4) + "\nwindow#5 op=0x0c res=zero\n";
  // Four windows come out of seven lines: status and readblock are other commands, and window#5
  // has no readable resolution. The text after the third window's fields does not spoil it.
  const std::vector<Window> windows = WindowsOfTrace(trace);
  ASSERT_EQ(windows.size(), 4u);
  const Window& g = windows[0];
  EXPECT_EQ(g.resolutionCode, 0);
  EXPECT_EQ(g.colourCode, devicesim::kColourRgb);
  EXPECT_EQ(g.thresholdCode, 7);
  EXPECT_EQ(g.paperCode, 0x12);
  EXPECT_EQ(g.left, 120);
  EXPECT_EQ(g.top, 240);
  EXPECT_EQ(g.width, 600);
  EXPECT_EQ(g.height, 300);
  EXPECT_EQ(windows[1].left, 4000);
  EXPECT_EQ(windows[1].height, 8412);
  EXPECT_EQ(windows[1].feed, devicesim::kFeedOneSide);

  const struct {
    size_t index;
    bool known;
    int page;
  } kPages[] = {{0, true, 0}, {1, true, 1}, {2, true, 2}, {3, false, -1}, {4, false, -1}};
  // Page 0 stands for the glass, and one-sided feeder windows count from 1 in trace order. A
  // two-sided window gets no default page, and index 4 is past the end; both answer false.
  for (const auto& c : kPages) {
    SCOPED_TRACE(c.index);
    int page = -1;
    EXPECT_EQ(DefaultPageOf(windows, c.index, &page), c.known);
    if (c.known) {
      EXPECT_EQ(page, c.page);
    }
  }
}

TEST(TraceWindows, RefusesDamagedLines) {
  const char* const kLines[] = {
      "window#1 op=0x0c p=0x00 res=0 colour=3 threshold=5 paper=0xff left=0 top=0 width=600",
      "window#1 op=0x0c p=0x00 res=0 colour=3 threshold=5 paper=0xff left=0 top=0 width=70000 height=1 feed=0",
      "window#1 op=0x0c p=0x00 res=0 colour=3 threshold=5 paper=0xff left=-1 top=0 width=6 height=1 feed=0",
      "window#1 op=0x0c p=0x00 res=0 colour=3x threshold=5 paper=0xff left=1 top=0 width=6 height=1 feed=0",
      "status#1 op=0x0c p=0x00 res=0 colour=3 threshold=5 paper=0xff left=1 top=0 width=6 height=1 feed=0",
  };
  // Each line breaks one rule: fields missing at the end, a width of 70000 (16 bits hold up to
  // 65535), a negative left edge, a letter behind a number, and another command's name.
  for (const char* text : kLines) {
    Window w;
    EXPECT_FALSE(ParseWindowLine(text, &w)) << text;
  }
}

}  // namespace
}  // namespace imagecheck
