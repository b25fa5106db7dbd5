#pragma once
// Compares a delivered picture with the test pattern the simulated device scanned.
#include <string>

#include "testbed/devicesim/window.h"
#include "testbed/imagecheck/bmp_file.h"

namespace imagecheck {

struct CheckOutcome {
  bool match = false;
  std::string text;  // "match WxH bits B" or what differs first
};

// Every pixel of `image`, mapped back through `orientation` (0-7) to the scanner's row
// and column, must show the colour of DeviceSimulator::ExpectedHostLine for `window` and
// `page` (grey levels as equal samples, 1 bit as white for a set host bit). Also checks
// the bit count against the window, bottom-up storage, the resolution fields and that
// the picture fits inside the device's geometry.
CheckOutcome CheckImage(const BmpImage& image, const devicesim::Window& window, int page, int orientation);

}  // namespace imagecheck
