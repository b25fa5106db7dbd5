/*
 * Resamples scanner lines to the output size, one page at a time. StartScan starts the scanner's
 * page before it sizes the resampler, so it works with the parameters as StartPage leaves them.
 * ReadLine then feeds scanner lines through one buffer until an output line is ready, and EndScan
 * drops the page's state.
 */
#include "scanner/tanzelot/engine/stages/resize_scan.h"

#include <algorithm>
#include <new>

#include "scanner/tanzelot/engine/params/scan_parameters.h"
#include "scanner/tanzelot/engine/stages/direct_scan.h"
#include "scanner/tanzelot/engine/stages/stage_line_bytes.h"

namespace tanzelot {

namespace {
constexpr int kNoMemory = 1;
constexpr int kBadParameter = 2;
}  // namespace

int WqScan_ResizeScan::AttachScanner(WqScanner_BaseScanner* scanner,
                                     const ScanParameters* deviceRecord, uint32_t /*scanType*/) {
  return AttachPlainStage(&scanner_, scanner, deviceRecord);
}

int WqScan_ResizeScan::DetachScanner() { return DetachPlainStage(&scanner_); }

int WqScan_ResizeScan::StartScan(ScanParameters* params, ScanPreviewBlock* /*preview*/) {
  if (params == nullptr) return kBadParameter;
  const int started = ScannerStartPage(scanner_, params);
  if (started != 0) return started;

  const int32_t bits = ZoomBitsOfScanFormat(params->scanFormat);
  int status = zoom_.Setup(params->outWidth, params->outHeight, params->scanWidth,
                           params->scanHeight, bits, kZoomModeBilinear);
  if (status == 0) {
    // Sized for the wider line and the deeper format: 2550 scanned pixels, 1275 output pixels,
    // 8-bit scan and 24-bit output give 7650 bytes.
    lineBufferBytes_ = StageLineBytes(std::max(params->scanWidth, params->outWidth),
                                      std::max(bits, params->outBits));
    lineBuffer_.reset(lineBufferBytes_ == 0 ? nullptr : new (std::nothrow) uint8_t[lineBufferBytes_]);
    if (lineBuffer_ == nullptr) status = kNoMemory;
  }
  // The caller gets the setup error, not the result of ending the page.
  if (status != 0) EndScan(status);
  return status;
}

int WqScan_ResizeScan::ReadLine(uint8_t* line, ScanPreviewBlock* /*preview*/) {
  if (line == nullptr || lineBuffer_ == nullptr) return kBadParameter;
  // Lines the resampler already holds go out before another scanner line is read.
  while (zoom_.LinesReady() == 0) {
    const int read = ScannerReadLine(scanner_, lineBuffer_.get());
    if (read != 0) return read;
    const int pushed = zoom_.PushLine(lineBuffer_.get());
    if (pushed != 0) return pushed;
  }
  return zoom_.PullLine(line);
}

int WqScan_ResizeScan::EndScan(int status) {
  const int ended = ScannerEndPage(scanner_, status);
  lineBuffer_.reset();
  lineBufferBytes_ = 0;
  zoom_.Reset();
  return ended;
}

}  // namespace tanzelot
