/*
 * Runs a scan session through its life: create, open a stage, start a page, read its lines, finish
 * it, close the stage, destroy. Each page call is handed to the current stage, and the flags
 * stageAttached and pageOpen decide which calls are accepted and what must be undone on the way
 * out. Lines go from the stage into the caller's buffer and from there, when dumpOn is set, into
 * the output dump. Whatever fails after the device has started a page ends that page before the
 * error is returned.
 */
#include "scanner/tanzelot/engine/session/scan_session.h"

#include <cstring>
#include <new>

#include "scanner/tanzelot/engine/device/scanner_registry.h"
#include "scanner/tanzelot/engine/session/preview_image.h"
#include "scanner/tanzelot/engine/stages/direct_scan.h"
#include "scanner/tanzelot/engine/stages/resize_scan.h"
#include "scanner/tanzelot/engine/stages/scan_type.h"
#include "scanner/tanzelot/engine/stages/type1_scan.h"
#include "scanner/tanzelot/engine/status/status_codes.h"

namespace tanzelot {
namespace {

constexpr uint8_t kPreviewWhite = 255;

bool OutputDumpAsked(uint32_t scanType) { return (scanType & scan_type::kOutputDump) != 0; }

WqScan_BaseScan* MakeStage(uint32_t kind, ScanInputDump* inputDump) {
  switch (kind) {
    case scan_type::kDirect:
      return new (std::nothrow) WqScan_DirectScan();
    case scan_type::kResize:
      return new (std::nothrow) WqScan_ResizeScan();
    case scan_type::kType1: {
      WqScan_Type1* stage = new (std::nothrow) WqScan_Type1();
      // The stage gets a pointer to a member of the session, so the session must outlive it;
      // DestroySession closes the stage before it frees the session.
      if (stage != nullptr) stage->SetInputDump(inputDump);
      return stage;
    }
    default:
      return nullptr;
  }
}

// dumpOn has to keep its value from the start of a page to its end, since it decides here whether
// the dump is closed. OpenScanStage changes it only after the old stage has been closed.
void CloseOutputDump(ScanSession* session) {
  if (session->dumpOn) CloseDumpFile(&session->dump);
}

bool IsStageKind(uint32_t kind) {
  return kind == scan_type::kDirect || kind == scan_type::kResize || kind == scan_type::kType1;
}

}  // namespace

int CreateSession(const ScannerDeviceEntry* entry, ScanSession** out) {
  if (entry == nullptr || out == nullptr) return status::kBadArgument;
  // Held by a unique_ptr until the scanner is open, so each early return frees the session and
  // leaves the caller's pointer untouched.
  std::unique_ptr<ScanSession> session(new (std::nothrow) ScanSession());
  if (!session) return status::kNoMemory;
  session->dumpOn = true;
  const int opened = OpenScannerForEntry(entry, &session->scanner);
  if (opened != status::kOk) return opened;
  session->deviceId = entry->type;
  session->scanType = 0;
  session->stageAttached = false;
  session->pageOpen = false;
  *out = session.release();
  return status::kOk;
}

int DestroySession(ScanSession** session) {
  if (session == nullptr || *session == nullptr) return status::kOk;
  std::unique_ptr<ScanSession> owned(*session);
  *session = nullptr;
  // The stage has to let go of the scanner while that is still open, so this comes before
  // CloseAndRelease.
  CloseScanStage(owned.get());
  int result = status::kOk;
  if (owned->scanner != nullptr) result = CloseAndRelease(&owned->scanner);
  FreePreviewImage(owned.get());
  return result;
}

int OpenScanStage(ScanSession* session, const ScanParameters* record, uint32_t scanType) {
  if (session == nullptr) return status::kBadArgument;
  // A stage still there is finished first, so that its scanner session is ended.
  CloseScanStage(session);
  // The kind is only part of the value, the rest being flags: 0x80000002 is the resizing stage,
  // kind 2, with the output dump asked for by bit 31.
  const uint32_t kind = ScanKindOf(scanType);
  // Checked before MakeStage, so that a null stage below can only mean a failed allocation.
  if (!IsStageKind(kind)) return status::kBadArgument;
  session->stage.reset(MakeStage(kind, &session->inputDump));
  if (!session->stage) return status::kNoMemory;
  session->scanType = scanType;
  const int attached = session->stage->AttachScanner(session->scanner, record, scanType);
  if (attached != status::kOk) {
    // stageAttached is still false here, so this deletes the stage without detaching a scanner it
    // never got.
    CloseScanStage(session);
    return attached;
  }
  session->stageAttached = true;
  session->dumpOn = OutputDumpAsked(scanType);
  return status::kOk;
}

int StartScanPage(ScanSession* session, ScanParameters* record) {
  if (session == nullptr || record == nullptr) return status::kBadArgument;
  if (!session->stage || !session->stageAttached || session->pageOpen) return status::kWrongState;
  // The record is passed for writing, and the preview and dump below take their sizes from it, so
  // they must come after this call.
  const int started = session->stage->StartScan(record, &session->preview);
  if (started != status::kOk) return started;
  // Set only once the stage has started; after a failed start there is no page to end.
  session->pageOpen = true;

  if ((session->scanType & scan_type::kPreview) != 0) {
    session->preview.previewState = 0;
    // Cleared for each preview page, so that counts of the page before are not carried over.
    std::memset(session->preview.histogram, 0, sizeof(session->preview.histogram));
    const int made = MakePreviewImage(session, record->outWidth, record->outHeight, kPreviewWhite);
    if (made != status::kOk) {
      // The device is already scanning: its page is ended before the failure goes back.
      session->stage->EndScan(made);
      session->pageOpen = false;
      return made;
    }
  }
  if (session->dumpOn) {
    const int opened = OpenDump(record->outBits, &session->dump, session->outputDumpPath, record->outWidth,
                                record->outHeight, record->outDpi);
    if (opened != status::kOk) {
      // Ends the running page with the dump's error, as for a failed preview image; the caller
      // gets that error and not the result of EndScan.
      session->stage->EndScan(opened);
      session->pageOpen = false;
      return opened;
    }
  }
  return status::kOk;
}

int ReadScanLine(ScanSession* session, uint8_t* buffer) {
  if (session == nullptr || buffer == nullptr) return status::kBadArgument;
  if (!session->pageOpen || !session->stage) return status::kWrongState;
  const int read = session->stage->ReadLine(buffer, &session->preview);
  // Only lines that were read successfully reach the dump, and a failure to append does not stop
  // the scan.
  if (read == status::kOk && session->dumpOn) AppendDumpLine(&session->dump, buffer);
  return read;
}

int FinishScanPage(ScanSession* session, int code) {
  if (session == nullptr) return status::kBadArgument;
  CloseOutputDump(session);
  if (!session->pageOpen || !session->stage) return status::kOk;
  // Cleared before EndScan, so a second call answers kOk and does not end the page twice, even if
  // the first one failed.
  session->pageOpen = false;
  return session->stage->EndScan(code);
}

// Works from any state, because each step has its own check: a second call finds no page and no
// stage and returns kOk.
int CloseScanStage(ScanSession* session) {
  if (session == nullptr) return status::kBadArgument;
  int result = status::kOk;
  if (session->pageOpen && session->stage) {
    CloseOutputDump(session);
    // The page is cut short here, so the stage is given an error code instead of kOk.
    result = session->stage->EndScan(status::kWrongState);
  }
  session->pageOpen = false;
  // With an attached stage the answer is the result of the detach, which replaces that of EndScan.
  if (session->stageAttached && session->stage) result = session->stage->DetachScanner();
  session->stageAttached = false;
  // Deleted last, since both EndScan and DetachScanner are calls on this object.
  session->stage.reset();
  return result;
}

}  // namespace tanzelot
