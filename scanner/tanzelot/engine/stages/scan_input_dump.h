#pragma once
// Where a Type1 stage may send the resampler's input lines when the scan type asks for
// the input dump. No writer is installed by default, so the switch alone writes
// nothing; a debug image writer plugs in here.
#include <cstdint>

namespace tanzelot {

class ScanInputDump {
 public:
  virtual ~ScanInputDump() = default;
  // Opens the dump for a page of `lines` lines of `width` pixels in `scanFormat`.
  virtual int Open(uint32_t scanFormat, int32_t width, int32_t lines, int32_t dpiX) = 0;
  // Appends one line; 0 when the whole line was written.
  virtual int AppendLine(const uint8_t* line) = 0;
  virtual void Close() = 0;
};

}  // namespace tanzelot
