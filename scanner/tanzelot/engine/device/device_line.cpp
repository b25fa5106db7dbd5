/*
 * Sizes block reads in whole lines and converts each device line to the host's byte order and
 * polarity, with the scan format choosing the conversion.
 */
#include "scanner/tanzelot/engine/device/device_line.h"

#include <cstring>

#include "scanner/tanzelot/engine/params/scan_parameters.h"
#include "scanner/tanzelot/engine/status/status_codes.h"

namespace tanzelot {

int DeviceBitsPerPixel(uint32_t scanFormat) { return BitsPerPixelOf(scanFormat); }

uint32_t BlockSizeFor(uint32_t bytesPerLine) {
  constexpr uint32_t kLimit = 65535;
  if (bytesPerLine == 0 || bytesPerLine > kLimit) return 0;
  // Integer division drops the partial line: 638 bytes per line gives 65535 / 638 = 102 lines, so
  // a block of 65076 bytes.
  return kLimit / bytesPerLine * bytesPerLine;
}

int ConvertDeviceLine(uint32_t scanFormat, uint8_t* host, uint32_t hostLength, const uint8_t* device,
                      uint32_t pixelsPerLine) {
  switch (scanFormat) {
    case format::kBlackWhite:
    case format::kHalftone:
      for (uint32_t i = 0; i < hostLength; ++i) host[i] = static_cast<uint8_t>(~device[i]);
      return status::kOk;
    case format::kGrey:
      std::memcpy(host, device, hostLength);
      return status::kOk;
    case format::kColour: {
      const uint8_t* red = device;
      const uint8_t* green = device + pixelsPerLine;
      // The planes are spaced by the device's pixel count, not the host's, so a wider device line
      // simply loses its right-hand pixels.
      const uint8_t* blue = device + 2 * static_cast<size_t>(pixelsPerLine);
      const uint32_t pixels = hostLength / 3;
      for (uint32_t i = 0; i < pixels; ++i) {
        host[3 * i] = red[i];
        host[3 * i + 1] = green[i];
        host[3 * i + 2] = blue[i];
      }
      return status::kOk;
    }
    default:
      return status::kBadArgument;
  }
}

}  // namespace tanzelot
