/*
 * Forwards each call to the scanner after a null check, so a stage can call without testing its
 * own pointer: a missing scanner gives status 2 instead of a crash. Otherwise the scanner's own
 * result comes back unchanged. The stages use these calls in a fixed order: begin session, start
 * page, read lines, end page, end session.
 */
#include "scanner/tanzelot/engine/stages/base_scan.h"

#include <cstring>

namespace tanzelot {

namespace {
constexpr int kNoScanner = 2;
constexpr int kFileScanPathKind = 3;
constexpr char kFileScanPath[] = "C:\\wq_filescan.tif";
}  // namespace

int ScannerBeginSession(WqScanner_BaseScanner* scanner, const ScanParameters* record) {
  return scanner == nullptr ? kNoScanner : scanner->BeginSession(record);
}
int ScannerEndSession(WqScanner_BaseScanner* scanner) {
  return scanner == nullptr ? kNoScanner : scanner->EndSession();
}
int ScannerStartPage(WqScanner_BaseScanner* scanner, ScanParameters* params) {
  return scanner == nullptr ? kNoScanner : scanner->StartPage(params);
}
int ScannerReadLine(WqScanner_BaseScanner* scanner, uint8_t* line) {
  return scanner == nullptr ? kNoScanner : scanner->ReadLine(line);
}
int ScannerEndPage(WqScanner_BaseScanner* scanner, int status) {
  return scanner == nullptr ? kNoScanner : scanner->EndPage(status);
}
int ScannerGetDefaultParameters(WqScanner_BaseScanner* scanner, ScanParameters* params, int mode) {
  return scanner == nullptr ? kNoScanner : scanner->GetDefaultParameters(params, mode);
}
int ScannerQuery(WqScanner_BaseScanner* scanner, int code, int index, void* buffer, int size) {
  return scanner == nullptr ? kNoScanner : scanner->Query(code, index, buffer, size);
}
int ScannerSetFileScanPath(WqScanner_BaseScanner* scanner) {
  if (scanner == nullptr) return kNoScanner;
  // The length passed includes the terminating zero: the path has 18 characters, so 19 is sent.
  return scanner->SetString(kFileScanPathKind, 0, kFileScanPath,
                            static_cast<int>(std::strlen(kFileScanPath)) + 1);
}

}  // namespace tanzelot
