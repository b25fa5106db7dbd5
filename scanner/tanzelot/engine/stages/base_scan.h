#pragma once
// A scan stage sits between the session and the scanner: it starts a page on the
// scanner and hands out the page's output lines one at a time.
#include <cstdint>

#include "scanner/tanzelot/engine/params/scan_parameters.h"
#include "scanner/tanzelot/engine/scanner/base_scanner.h"
#include "scanner/tanzelot/engine/stages/scan_preview_block.h"

namespace tanzelot {

class WqScan_BaseScan {
 public:
  WqScan_BaseScan() = default;
  virtual ~WqScan_BaseScan() = default;
  WqScan_BaseScan(const WqScan_BaseScan&) = delete;
  WqScan_BaseScan& operator=(const WqScan_BaseScan&) = delete;

  // Stores the scanner (not owned) and begins its session with `deviceRecord`.
  virtual int AttachScanner(WqScanner_BaseScanner* scanner, const ScanParameters* deviceRecord,
                            uint32_t scanType) = 0;
  virtual int DetachScanner() = 0;
  // Starts a page. The scanner completes `params` (its pixel width and line count).
  virtual int StartScan(ScanParameters* params, ScanPreviewBlock* preview) = 0;
  // Writes the next output line: (output bits x output width + 7) / 8 bytes.
  virtual int ReadLine(uint8_t* line, ScanPreviewBlock* preview) = 0;
  // Ends the page; `status` goes to the scanner's EndPage.
  virtual int EndScan(int status) = 0;

  WqScanner_BaseScanner* Scanner() const { return scanner_; }

 protected:
  WqScanner_BaseScanner* scanner_ = nullptr;  // not owned; null when detached
};

// One scanner operation each, 2 for a null scanner. Kept for the framework's callers.
int ScannerBeginSession(WqScanner_BaseScanner* scanner, const ScanParameters* record);
int ScannerEndSession(WqScanner_BaseScanner* scanner);
int ScannerStartPage(WqScanner_BaseScanner* scanner, ScanParameters* params);
int ScannerReadLine(WqScanner_BaseScanner* scanner, uint8_t* line);
int ScannerEndPage(WqScanner_BaseScanner* scanner, int status);
int ScannerGetDefaultParameters(WqScanner_BaseScanner* scanner, ScanParameters* params, int mode);
int ScannerQuery(WqScanner_BaseScanner* scanner, int code, int index, void* buffer, int size);
// Points the file scanner at its image file.
int ScannerSetFileScanPath(WqScanner_BaseScanner* scanner);

}  // namespace tanzelot
