/*
 * Prepares neutral page records and drives a stage through start, reads and end, collecting
 * statuses and lines. A failed start returns at once without EndScan; after a good start EndScan
 * is called even when a read fails, and receives that status.
 */
#include "tests/native/stages/stage_test_support.h"

#include <algorithm>

namespace tanzelot::test {

ScanParameters PageParameters(uint32_t scanFormat, int32_t outBits, int32_t outWidth, int32_t outLines) {
  ScanParameters p;
  SetDefaultScanParameters(&p);
  p.scanFormat = scanFormat;
  p.outBits = outBits;
  p.outWidth = outWidth;
  p.outHeight = outLines;
  p.scanWidth = -999;  // the scanner's StartPage fills these
  p.scanHeight = -999;
  p.sharpness = 0;
  p.descreen = 0;
  p.lowDensity = 0;
  return p;
}

// The record is taken by value, so sizes written by StartScan do not reach the caller, who can
// reuse it for another page.
PageResult RunPage(WqScan_BaseScan* stage, ScanParameters params, ScanPreviewBlock* preview) {
  PageResult result;
  result.startStatus = stage->StartScan(&params, preview);
  if (result.startStatus != 0) return result;
  const size_t bytes = static_cast<size_t>((static_cast<int64_t>(params.outBits) * params.outWidth + 7) / 8);
  for (int32_t y = 0; y < params.outHeight; ++y) {
    // For 19 pixels at 24 bits this is 57 + 2 * 16 = 89 bytes; fresh poison per line also exposes
    // bytes the stage left unwritten.
    std::vector<uint8_t> buffer(bytes + 2 * kGuardBytes, kPoison);
    const int status = stage->ReadLine(buffer.data() + kGuardBytes, preview);
    const bool guards = std::all_of(buffer.begin(), buffer.begin() + kGuardBytes,
                                    [](uint8_t v) { return v == kPoison; }) &&
                        std::all_of(buffer.end() - kGuardBytes, buffer.end(),
                                    [](uint8_t v) { return v == kPoison; });
    result.guardsIntact = result.guardsIntact && guards;
    if (status != 0) {
      result.failedReadStatus = status;
      break;
    }
    ++result.linesRead;
    result.lines.emplace_back(buffer.begin() + kGuardBytes, buffer.end() - kGuardBytes);
  }
  result.endStatus = stage->EndScan(result.failedReadStatus);
  return result;
}

// The block only borrows the pixels, so this object must outlive its use, and attaching again can
// invalidate an earlier block's pointer.
void OwnedPreviewImage::Attach(ScanPreviewBlock* block, int32_t width, int32_t height, uint8_t fill) {
  pixels.assign(static_cast<size_t>(width) * 3 * static_cast<size_t>(height), fill);
  block->image.width = width;
  block->image.height = height;
  block->image.bits = 24;
  block->image.stride = width * 3;
  block->image.pixels = pixels.data();
}

}  // namespace tanzelot::test
