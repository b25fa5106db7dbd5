/*
 * Passes scan lines to the debug image writer, refusing formats too large for its signed bit depth
 * and closing any open dump when it does.
 */
#include "scanner/tanzelot/engine/debugdump/tiff_input_dump.h"

#include <limits>

namespace tanzelot {

int TiffScanInputDump::Open(uint32_t scanFormat, int32_t width, int32_t lines, int32_t dpiX) {
  if (scanFormat > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) {
    CloseDumpFile(&dump_);
    return 2;
  }
  return OpenDump(static_cast<int32_t>(scanFormat), &dump_, path_, width, lines, dpiX);
}

int TiffScanInputDump::AppendLine(const uint8_t* line) {
  if (dump_.file == nullptr) return 3;
  // Status 0 alone is not enough: the line counts as stored only if the counter grew.
  const int32_t before = dump_.linesWritten;
  const int status = AppendDumpLine(&dump_, line);
  if (status != 0) return status;
  return dump_.linesWritten > before ? 0 : 3;
}

}  // namespace tanzelot
