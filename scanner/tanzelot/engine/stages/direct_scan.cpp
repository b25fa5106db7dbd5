/*
 * Passes scanner lines to the caller unchanged: each stage call goes straight to the stored
 * scanner, and neither the preview block nor the scan type is used. AttachScanner has to succeed
 * first, because the page calls answer 2 while no scanner is stored.
 */
#include "scanner/tanzelot/engine/stages/direct_scan.h"

namespace tanzelot {

namespace {
constexpr int kBadParameter = 2;
constexpr int kWrongState = 3;
}  // namespace

int AttachPlainStage(WqScanner_BaseScanner** stored, WqScanner_BaseScanner* scanner,
                     const ScanParameters* deviceRecord) {
  if (*stored != nullptr) return kWrongState;
  if (scanner == nullptr) return kBadParameter;
  const int status = scanner->BeginSession(deviceRecord);
  // A scanner without a session must not be ended or detached later.
  if (status == 0) *stored = scanner;
  return status;
}

// Detaching with nothing stored gives 0, so a repeated call does nothing. The pointer is cleared
// even when EndSession reports an error, which leaves the stage free to take another scanner.
int DetachPlainStage(WqScanner_BaseScanner** stored) {
  if (*stored == nullptr) return 0;
  const int status = (*stored)->EndSession();
  *stored = nullptr;
  return status;
}

int WqScan_DirectScan::AttachScanner(WqScanner_BaseScanner* scanner,
                                     const ScanParameters* deviceRecord, uint32_t /*scanType*/) {
  return AttachPlainStage(&scanner_, scanner, deviceRecord);
}

int WqScan_DirectScan::DetachScanner() { return DetachPlainStage(&scanner_); }

int WqScan_DirectScan::StartScan(ScanParameters* params, ScanPreviewBlock* /*preview*/) {
  return ScannerStartPage(scanner_, params);
}

int WqScan_DirectScan::ReadLine(uint8_t* line, ScanPreviewBlock* /*preview*/) {
  return ScannerReadLine(scanner_, line);
}

int WqScan_DirectScan::EndScan(int status) { return ScannerEndPage(scanner_, status); }

}  // namespace tanzelot
