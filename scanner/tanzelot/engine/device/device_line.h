#pragma once
// Device lines and host lines. The device sends black-and-white lines inverted and
// colour lines as three planes one after the other; the scan stages want set bits for
// light and interleaved red, green, blue pixels.
#include <cstdint>

namespace tanzelot {

// Bits per pixel on the wire and in host lines (1 for both black-and-white formats).
int DeviceBitsPerPixel(uint32_t scanFormat);

// Largest multiple of the line length not above 65535; 0 for a line length of 0 or one
// that does not fit a block.
uint32_t BlockSizeFor(uint32_t bytesPerLine);

// Writes `hostLength` bytes of host line from one device line of `pixelsPerLine` pixels
// per plane. The caller makes sure the device line holds at least as many pixels as the
// host line. 2 for a format the device does not deliver.
int ConvertDeviceLine(uint32_t scanFormat, uint8_t* host, uint32_t hostLength, const uint8_t* device,
                      uint32_t pixelsPerLine);

}  // namespace tanzelot
