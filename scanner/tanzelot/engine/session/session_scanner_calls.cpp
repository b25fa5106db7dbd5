// The session's direct calls into its scanner.
#include "scanner/tanzelot/engine/session/scan_session.h"

namespace tanzelot {
namespace {

constexpr int kBadArgument = 2;
constexpr int kFileScannerSourceKind = 3;
constexpr char kFileScannerSource[] = "C:\\wq_filescan.tif";

}  // namespace

// Goes straight to the scanner's Query with its second argument fixed at 0; without a session or
// scanner the answer is 2 and the buffer stays untouched.
int SessionQuery(ScanSession* session, int code, void* buffer, int size) {
  if (session == nullptr || session->scanner == nullptr) return kBadArgument;
  return session->scanner->Query(code, 0, buffer, size);
}

int SessionDefaultParameters(ScanSession* session, ScanParameters* record, int mode) {
  if (session == nullptr || session->scanner == nullptr || record == nullptr) return kBadArgument;
  // In these three modes the record is first filled by SetDefaultScanParameters, so the scanner's
  // own call works on a preset record; in any other mode it receives the caller's record
  // unchanged.
  if (mode == defaults::kFullArea || mode == defaults::kPreview || mode == defaults::kFullAreaWithPixels) {
    SetDefaultScanParameters(record);
  }
  return session->scanner->GetDefaultParameters(record, mode);
}

int SetFileScannerPath(ScanSession* session) {
  if (session == nullptr || session->scanner == nullptr) return kBadArgument;
  return session->scanner->SetString(kFileScannerSourceKind, 0, kFileScannerSource, 0);
}

}  // namespace tanzelot
