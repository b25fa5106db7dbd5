/*
 * Decides whether a BMP shows the simulated device's test pattern, stopping at the first
 * difference. CheckImage tests the properties of the whole picture first, then builds the expected
 * scanner lines and walks the picture, taking each pixel back to its scanner position and
 * comparing colours. The order matters: the pixel loop indexes the expected lines without checks
 * of its own, relying on the bit count and orientation settled before it.
 */
#include "testbed/imagecheck/image_check.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "testbed/devicesim/device_simulator.h"
#include "testbed/imagecheck/orientation.h"

namespace imagecheck {
namespace {

std::string Size(int32_t w, int32_t h) { return std::to_string(w) + "x" + std::to_string(h); }

std::string Text(const Rgb& c) {
  return std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue);
}

Rgb ExpectedColour(const std::vector<uint8_t>& hostLine, int bits, int32_t column) {
  switch (bits) {
    case 1: {
      // The leftmost pixel sits in the highest bit: column 10 is byte 1, bit 5 (7 - 2).
      const bool light = (hostLine[static_cast<size_t>(column) / 8] >> (7 - column % 8)) & 1;
      const uint8_t level = light ? 255 : 0;
      return Rgb{level, level, level};
    }
    case 8: {
      const uint8_t level = hostLine[static_cast<size_t>(column)];
      return Rgb{level, level, level};
    }
    // Three bytes per pixel in R, G, B order, so column 2 starts at byte 6.
    default: {
      const uint8_t* p = &hostLine[3 * static_cast<size_t>(column)];
      return Rgb{p[0], p[1], p[2]};
    }
  }
}

CheckOutcome Mismatch(const std::string& why) { return CheckOutcome{false, "mismatch: " + why}; }

}  // namespace

CheckOutcome CheckImage(const BmpImage& image, const devicesim::Window& window, int page, int orientation) {
  if (orientation < 0 || orientation >= kOrientations) return Mismatch("orientation " + std::to_string(orientation));
  if (image.bits != window.Bits()) {
    return Mismatch("bits " + std::to_string(image.bits) + ", the window scans " + std::to_string(window.Bits()));
  }
  if (!image.storedBottomUp) return Mismatch("rows stored top-down (negative height)");
  const int32_t pels = PelsPerMeter(window.Dpi());
  // A file may claim any 32-bit density: compare in 64 bits so a far-off one cannot overflow.
  const auto off = [pels](int32_t claimed) { return std::llabs(int64_t{claimed} - pels) > 1; };
  // One unit of slack allows for rounding instead of truncating: 300 dpi gives 11811, so 11810 to
  // 11812 pass.
  if (off(image.xPelsPerMeter) || off(image.yPelsPerMeter)) {
    return Mismatch("resolution " + std::to_string(image.xPelsPerMeter) + "x" + std::to_string(image.yPelsPerMeter) +
                    " pixels per metre, " + std::to_string(window.Dpi()) + " dpi is " + std::to_string(pels));
  }
  const bool turned = IsTurned(orientation);
  // Back to the scanner's own axes: a 100x200 picture in orientation 6 came from 100 scanner rows
  // of 200 pixels.
  const int32_t scanWidth = turned ? image.height : image.width;
  const int32_t scanRows = turned ? image.width : image.height;
  const devicesim::Geometry g = devicesim::GeometryFor(window);
  // Only an upper bound: a picture smaller than the device's area passes and is compared over its
  // own size.
  if (scanWidth > g.pixelsPerLine || scanRows > g.lines) {
    return Mismatch("scanner image " + Size(scanWidth, scanRows) + " exceeds the device's " +
                    Size(g.pixelsPerLine, g.lines));
  }

  // Indexed by scanner row and built once, because in a turned picture each picture row crosses
  // all the scanner rows.
  std::vector<std::vector<uint8_t>> lines(static_cast<size_t>(scanRows));
  for (int32_t a = 0; a < scanRows; ++a) {
    lines[static_cast<size_t>(a)] = devicesim::DeviceSimulator::ExpectedHostLine(window, page, a, scanWidth);
    // ExpectedColour would index into an empty line, so this must end the check.
    if (lines[static_cast<size_t>(a)].empty()) return Mismatch("no expected line " + std::to_string(a));
  }
  for (int32_t y = 0; y < image.height; ++y) {
    for (int32_t x = 0; x < image.width; ++x) {
      const ScannerPoint s = ToScanner(orientation, image.width, image.height, y, x);
      const Rgb want = ExpectedColour(lines[static_cast<size_t>(s.row)], image.bits, s.column);
      const Rgb got = image.ColourAt(x, y);
      if (got != want) {
        return Mismatch("pixel x=" + std::to_string(x) + " y=" + std::to_string(y) + " (scanner row " +
                        std::to_string(s.row) + " column " + std::to_string(s.column) + ") is " + Text(got) +
                        ", expected " + Text(want));
      }
    }
  }
  return CheckOutcome{true, "match " + Size(image.width, image.height) + " bits " + std::to_string(image.bits)};
}

}  // namespace imagecheck
