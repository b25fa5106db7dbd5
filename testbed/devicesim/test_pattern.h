#pragma once
// The image the simulated device scans. Every value follows from the page number and the
// position on the glass, so tests predict the data from the window alone.
#include <cstdint>

#include "testbed/devicesim/device_simulator.h"
#include "testbed/devicesim/window.h"

namespace devicesim {

// Colour of the document at glass position (x600, y600), in 600-dpi units.
Pixel GlassColour(int page, int x600, int y600);

// Luminance of a colour, as the device's grey mode measures it.
uint8_t GreyOf(const Pixel& colour);

// The 1-bit modes: whether pixel (x, y) of the window is dark.
bool IsDarkPixel(const Window& window, uint8_t grey, int x, int y);

Pixel PatternPixel(const Window& window, int page, int x, int y);

// Writes device line `y` of `pixelsPerLine` pixels (DeviceLineBytes long) into `out`.
void PatternDeviceLine(const Window& window, uint16_t pixelsPerLine, int page, int y, uint8_t* out);

}  // namespace devicesim
