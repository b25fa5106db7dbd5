/*
 * Converts between the raw bytes of a set-window block and a Window, and works out the picture
 * size that follows from it. DecodeWindow and EncodeWindow use the same byte offsets and must
 * change together. GeometryFor turns the 600-dpi edges into pixels and lines, and its pixel count
 * is what DeviceLineBytes expects.
 */
#include "testbed/devicesim/window.h"

#include <algorithm>

namespace devicesim {
namespace {

// Low byte first: F8 13 reads as 0x13F8, which is 5112.
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void WriteU16(uint8_t* p, uint16_t value) {
  p[0] = static_cast<uint8_t>(value & 0xFF);
  p[1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

int Window::Dpi() const {
  switch (resolutionCode) {
    case 0: return 150;
    case 1: return 300;
    case 2: return 600;
    default: return 0;
  }
}

int Window::Bits() const {
  switch (colourCode) {
    case kColourBlackWhite:
    case kColourHalftone: return 1;
    case kColourGrey: return 8;
    case kColourRgb: return 24;
    default: return 0;
  }
}

Window DecodeWindow(const uint8_t* block, bool withFeedByte) {
  Window w;
  w.resolutionCode = block[6];
  w.colourCode = block[7];
  w.thresholdCode = block[8];
  w.paperCode = block[9];
  w.left = ReadU16(block + 10);
  w.top = ReadU16(block + 12);
  w.width = ReadU16(block + 14);
  w.height = ReadU16(block + 16);
  w.feed = withFeedByte ? block[18] : 0;
  return w;
}

// Touches only bytes 6 to 17, and 18 when asked; the caller fills the rest of the block.
void EncodeWindow(const Window& window, uint8_t* block, bool withFeedByte) {
  block[6] = window.resolutionCode;
  block[7] = window.colourCode;
  block[8] = window.thresholdCode;
  block[9] = window.paperCode;
  WriteU16(block + 10, window.left);
  WriteU16(block + 12, window.top);
  WriteU16(block + 14, window.width);
  WriteU16(block + 16, window.height);
  if (withFeedByte) block[18] = window.feed;
}

Geometry GeometryFor(const Window& window) {
  Geometry g;
  const int dpi = window.Dpi();
  // An unknown resolution code gives 0 pixels and 0 lines.
  if (dpi == 0) return g;
  // A window that runs past the glass is cut at its edge, as the carriage stops there.
  const int width = std::max(0, std::min<int>(window.width, kMaxRight600 - window.left));
  // A start beyond the limit would give a negative size: top 8500 leaves 8412 - 8500 = -88, which
  // becomes 0.
  const int height = std::max(0, std::min<int>(window.height, kMaxBottom600 - window.top));
  // Multiplies before dividing to keep precision: 5112 units at 150 dpi give 1278 pixels, and 1001
  // at 300 dpi give 500.
  g.pixelsPerLine = static_cast<uint16_t>(width * dpi / 600);
  g.lines = static_cast<uint16_t>(height * dpi / 600);
  return g;
}

uint32_t DeviceLineBytes(const Window& window, uint16_t pixelsPerLine) {
  const uint32_t bits = static_cast<uint32_t>(window.Bits());
  // Rounds up to whole bytes: 1278 pixels take 160 bytes at 1 bit and 3834 at 24 bits. An unknown
  // colour code gives 0.
  return (bits * pixelsPerLine + 7) / 8;
}

}  // namespace devicesim
