#pragma once
// The stage that resamples the scanner's lines to the output size; the lines keep the
// scanner's format.
#include <cstddef>
#include <memory>

#include "scanner/tanzelot/engine/filters/resample/wq_zoom.h"
#include "scanner/tanzelot/engine/stages/base_scan.h"

namespace tanzelot {

class WqScan_ResizeScan : public WqScan_BaseScan {
 public:
  ~WqScan_ResizeScan() override = default;
  int AttachScanner(WqScanner_BaseScanner* scanner, const ScanParameters* deviceRecord,
                    uint32_t scanType) override;
  int DetachScanner() override;
  // StartPage, then the resampler and one line buffer for the page (1 without memory).
  // A failure after StartPage ends the page with that status.
  int StartScan(ScanParameters* params, ScanPreviewBlock* preview) override;
  int ReadLine(uint8_t* line, ScanPreviewBlock* preview) override;
  // EndPage(status); frees the buffer and resets the resampler for the next page.
  int EndScan(int status) override;

 private:
  WQ_Zoom zoom_;
  std::unique_ptr<uint8_t[]> lineBuffer_;
  size_t lineBufferBytes_ = 0;
};

}  // namespace tanzelot
