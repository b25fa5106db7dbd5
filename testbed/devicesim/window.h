#pragma once
// The scan window as the set-window command carries it, and the image geometry the
// simulated device derives from it.
#include <cstdint>

namespace devicesim {

// Glass and feeder limits of the set-window edges, in 600-dpi units.
constexpr int kMaxRight600 = 5112;
constexpr int kMaxBottom600 = 8412;

enum ColourCode : uint8_t {
  kColourBlackWhite = 0,
  kColourHalftone = 1,
  kColourGrey = 2,
  kColourRgb = 3,
};

enum FeedCode : uint8_t {
  kFeedGlass = 0,
  kFeedOneSide = 1,
  kFeedBothSides = 2,
};

// Decoded bytes 6-18 of the set-window block. Edges in 600-dpi units.
struct Window {
  uint8_t resolutionCode = 2;  // 0: 150 dpi, 1: 300, 2: 600
  uint8_t colourCode = kColourRgb;
  uint8_t thresholdCode = 5;   // 1-9 for the 1-bit codes, 5 otherwise
  uint8_t paperCode = 0xFF;
  uint16_t left = 0;
  uint16_t top = 0;
  uint16_t width = kMaxRight600;
  uint16_t height = kMaxBottom600;
  uint8_t feed = kFeedGlass;   // byte 18; the sibling device (242) gets no such byte

  int Dpi() const;   // 0 for an unknown resolution code
  int Bits() const;  // bits per pixel on the wire: 1, 8 or 24; 0 for an unknown code
};

// Decodes bytes 6-18 of a 64-byte block; `withFeedByte` false leaves `feed` at 0.
Window DecodeWindow(const uint8_t* block, bool withFeedByte);
// Writes bytes 6-18 of a block from a window (the inverse of DecodeWindow).
void EncodeWindow(const Window& window, uint8_t* block, bool withFeedByte);

// What the device answers to the geometry command for a window: the window scaled from
// 600 dpi to the scan resolution (integer division), clipped to the device's limits.
struct Geometry {
  uint16_t pixelsPerLine = 0;
  uint16_t lines = 0;
};
Geometry GeometryFor(const Window& window);

// Device line length: three planes of one byte per pixel for colour, one byte per pixel
// for grey, (pixels + 7) / 8 for the 1-bit codes.
uint32_t DeviceLineBytes(const Window& window, uint16_t pixelsPerLine);

}  // namespace devicesim
