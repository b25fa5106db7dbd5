#include "testbed/devicesim/test_pattern.h"

#include <cstring>

namespace devicesim {
namespace {

// Ordered dither of the halftone mode.
constexpr uint8_t kBayer4[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

}  // namespace

Pixel GlassColour(int page, int x600, int y600) {
  // Red follows x, green follows y, blue mixes both: a shifted column, a swapped plane
  // or a repeated line each changes the data. Pages differ by fixed offsets.
  Pixel p;
  p.red = static_cast<uint8_t>(x600 + 37 * page);
  p.green = static_cast<uint8_t>(y600 + 59 * page);
  p.blue = static_cast<uint8_t>(((x600 >> 2) ^ (y600 >> 2)) + 83 * page);
  return p;
}

uint8_t GreyOf(const Pixel& colour) {
  return static_cast<uint8_t>((77 * colour.red + 150 * colour.green + 29 * colour.blue) >> 8);
}

bool IsDarkPixel(const Window& window, uint8_t grey, int x, int y) {
  // Threshold code 5 cuts at 128; each step moves the cut by 25.6 grey levels.
  const int shift = (static_cast<int>(window.thresholdCode) - 5) * 256 / 10;
  if (window.colourCode == kColourHalftone) {
    return grey < kBayer4[y & 3][x & 3] * 16 + 8 + shift;
  }
  return grey < 128 + shift;
}

Pixel PatternPixel(const Window& window, int page, int x, int y) {
  const int dpi = window.Dpi();
  const int step = dpi > 0 ? 600 / dpi : 1;
  const Pixel colour = GlassColour(page, window.left + x * step, window.top + y * step);
  switch (window.colourCode) {
    case kColourRgb:
      return colour;
    case kColourGrey: {
      const uint8_t g = GreyOf(colour);
      return Pixel{g, g, g};
    }
    case kColourBlackWhite:
    case kColourHalftone: {
      const uint8_t bit = IsDarkPixel(window, GreyOf(colour), x, y) ? 1 : 0;
      return Pixel{bit, bit, bit};
    }
    default:
      return Pixel{};
  }
}

void PatternDeviceLine(const Window& window, uint16_t pixelsPerLine, int page, int y, uint8_t* out) {
  const int n = pixelsPerLine;
  switch (window.colourCode) {
    case kColourRgb: {
      // GlassColour plane by plane: a benchmark reads whole pages of this, and the device
      // must not be what limits it. Green is constant along a line.
      const int dpi = window.Dpi();
      const int step = dpi > 0 ? 600 / dpi : 1;
      const int y600 = window.top + y * step;
      const uint8_t redOffset = static_cast<uint8_t>(37 * page);
      const uint8_t blueOffset = static_cast<uint8_t>(83 * page);
      const int yQuarter = y600 >> 2;
      uint8_t* red = out;
      uint8_t* blue = out + 2 * n;
      int x600 = window.left;
      for (int x = 0; x < n; ++x, x600 += step) {
        red[x] = static_cast<uint8_t>(x600 + redOffset);
        blue[x] = static_cast<uint8_t>(((x600 >> 2) ^ yQuarter) + blueOffset);
      }
      std::memset(out + n, static_cast<uint8_t>(y600 + 59 * page), static_cast<size_t>(n));
      break;
    }
    case kColourGrey:
      for (int x = 0; x < n; ++x) out[x] = PatternPixel(window, page, x, y).red;
      break;
    case kColourBlackWhite:
    case kColourHalftone:
      std::memset(out, 0, DeviceLineBytes(window, pixelsPerLine));
      for (int x = 0; x < n; ++x) {
        if (PatternPixel(window, page, x, y).red) out[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      }
      break;
    default:
      break;
  }
}

}  // namespace devicesim
