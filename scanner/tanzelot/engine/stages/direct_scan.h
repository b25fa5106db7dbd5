#pragma once
// The stage that hands the scanner's lines out as they come.
#include "scanner/tanzelot/engine/stages/base_scan.h"

namespace tanzelot {

class WqScan_DirectScan : public WqScan_BaseScan {
 public:
  ~WqScan_DirectScan() override = default;
  // 3 while a scanner is stored; 2 for a null scanner; else BeginSession's result. A
  // scanner whose session does not begin is not kept.
  int AttachScanner(WqScanner_BaseScanner* scanner, const ScanParameters* deviceRecord,
                    uint32_t scanType) override;
  int DetachScanner() override;
  int StartScan(ScanParameters* params, ScanPreviewBlock* preview) override;
  int ReadLine(uint8_t* line, ScanPreviewBlock* preview) override;
  int EndScan(int status) override;
};

// Shared by the direct and resize stages.
int AttachPlainStage(WqScanner_BaseScanner** stored, WqScanner_BaseScanner* scanner,
                     const ScanParameters* deviceRecord);
int DetachPlainStage(WqScanner_BaseScanner** stored);

}  // namespace tanzelot
