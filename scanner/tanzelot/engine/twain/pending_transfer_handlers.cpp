/*
 * Tells the host, between images, whether more pages are pending, and keeps the engine's feeder
 * state in step with that answer. Ending or resetting a transfer first ends the running page and
 * its scan thread, and only then asks the feeder. The flag feederHasPaper carries the last finding
 * from page to page and decides whether ReleaseFeeder has work to do. When the pending count
 * reaches 0, transferReady is cleared, so a further end or reset is refused until it is set again.
 */
#include "scanner/tanzelot/engine/twain/pending_transfer_handlers.h"

#include <mutex>

#include "scanner/tanzelot/engine/scanner/base_scanner.h"
#include "scanner/tanzelot/engine/session/scan_session.h"
#include "scanner/tanzelot/engine/status/status_codes.h"
#include "scanner/tanzelot/engine/twain/devuvez.h"
#include "scanner/tanzelot/engine/twain/feeder_check.h"
#include "scanner/tanzelot/engine/twain/scanner_access_lock.h"
#include "scanner/tanzelot/engine/twain/engine_steps.h"

namespace tanzelot {
namespace {

constexpr uint16_t kUnknownCount = 0xFFFF;  // more pages until the feeder is empty
constexpr int32_t kFeederHoldsPaper = 4;

WqScanner_BaseScanner* ScannerOf(DeVuvez& engine) {
  return engine.session != nullptr ? engine.session->scanner : nullptr;
}

// The feeder questions; without a scanner they cannot be asked (status 2).
FeederAnswer AskEngineFeeder(DeVuvez& engine) {
  WqScanner_BaseScanner* scanner = ScannerOf(engine);
  if (scanner == nullptr) {
    FeederAnswer none;
    none.status = status::kBadArgument;
    return none;
  }
  return AskFeeder(scanner);
}

// Looks only at the transfer parameters; whether paper is really there is a separate question to
// the device.
bool UsesFeeder(const DeVuvez& engine) { return engine.transferParameters.feederState == kFeederHoldsPaper; }

// The names of the hosts that want the main dialog back only when the transfers end.
bool IsReshowAtEndHost(const DeVuvez& engine) {
  for (const char* host : {"PaperPort Scan Manager", "Nuance TWAIN", "OmniPage", "OMRON OMM"}) {
    if (engine.IsHostProduct(host)) return true;
  }
  return false;
}

}  // namespace

int HandleEndXfer(DeVuvez& engine, twain::TW_IDENTITY*, uint32_t, uint16_t, uint16_t, void* data,
                  CallbackRecord& record) {
  if (!engine.transferReady) return RefuseOutOfSequence(record);
  EndHostTransfer(engine);

  // The host cannot recover from a failed end of transfer: a device failure only makes
  // the count 0.
  uint16_t count = 0;
  int status = status::kOk;
  const bool aborted = engine.scanThread.aborted();
  if (!aborted && UsesFeeder(engine)) {
    const FeederAnswer feeder = AskEngineFeeder(engine);
    status = feeder.status;
    if (status == status::kOk && feeder.usable) {
      // With paper present, 3 remaining pages give 0xFFFF and 0 remaining pages give 0. In the
      // second case feederHasPaper stays as it was, because paper is still in the feeder.
      if (feeder.paper && engine.scanThread.remainingPages() != 0) count = kUnknownCount;
      if (!feeder.paper) engine.feederHasPaper = false;
    }
  }
  if (aborted || !UsesFeeder(engine)) engine.feederHasPaper = false;

  static_cast<twain::TW_PENDINGXFERS*>(data)->Count = count;
  record.returnCode = twain::TWRC_SUCCESS;
  record.conditionCode = twain::TWCC_SUCCESS;
  // A nonzero count leaves transferReady set, so the host can go straight on to the next image.
  if (count != 0) return status;

  engine.transferReady = false;
  if (IsReshowAtEndHost(engine)) {
    CallbackRecord r{};
    // For these hosts the event's result replaces the feeder's status as the return value.
    return engine.CallEvent(event::kEndOfTransfers, &r);
  }
  return status;
}

// Only reads: no page is ended and transferReady is not touched, so an open source is enough. A
// feeder that is unusable or empty still gives 1, for a single page.
int HandlePendingXfersGet(DeVuvez& engine, twain::TW_IDENTITY*, uint32_t, uint16_t, uint16_t, void* data,
                          CallbackRecord& record) {
  if (!engine.sourceOpen) return RefuseOutOfSequence(record);
  auto* pending = static_cast<twain::TW_PENDINGXFERS*>(data);
  if (engine.scanThread.aborted()) {
    pending->Count = 0;
    engine.feederHasPaper = false;
    return status::kOk;
  }
  const FeederAnswer feeder = AskEngineFeeder(engine);
  // A failed question promises nothing: no pending transfer.
  if (feeder.status != status::kOk) {
    pending->Count = 0;
  } else {
    pending->Count = feeder.usable && feeder.paper ? kUnknownCount : 1;
  }
  return feeder.status;
}

int HandlePendingXfersReset(DeVuvez& engine, twain::TW_IDENTITY*, uint32_t, uint16_t, uint16_t, void* data,
                            CallbackRecord& record) {
  if (!engine.transferReady) return RefuseOutOfSequence(record);
  EndHostTransfer(engine);
  static_cast<twain::TW_PENDINGXFERS*>(data)->Count = 0;
  ReleaseFeeder(engine);
  engine.transferReady = false;
  return status::kOk;
}

void CheckFeederAfterPage(DeVuvez& engine) {
  if (engine.scanThread.aborted() || !UsesFeeder(engine)) return;
  const FeederAnswer feeder = AskEngineFeeder(engine);
  // No clear answer leaves feederHasPaper unchanged, unlike CheckFeederPaper, which then sets it
  // to false.
  if (feeder.status != status::kOk || !feeder.usable) return;
  if (!feeder.paper) {
    engine.feederHasPaper = false;
  } else if (engine.scanThread.remainingPages() == 0) {
    // The last wanted page is done but paper remains.
    ReleaseFeeder(engine);
  }
}

void CheckFeederPaper(DeVuvez& engine) {
  bool paper = false;
  if (UsesFeeder(engine)) {
    const FeederAnswer feeder = AskEngineFeeder(engine);
    paper = feeder.status == status::kOk && feeder.usable && feeder.paper;
  }
  engine.feederHasPaper = paper;
}

void ReleaseFeeder(DeVuvez& engine) {
  if (!engine.feederHasPaper) return;
  // Cleared before the device is asked, so a second call does nothing even when this one fails.
  engine.feederHasPaper = false;
  const FeederAnswer feeder = AskEngineFeeder(engine);
  if (feeder.status != status::kOk || !feeder.usable || !feeder.paper || engine.scanThread.aborted()) return;
  HostScannerHold hold;
  // The scanner cannot be null here: AskEngineFeeder would have answered kBadArgument and the
  // function returned above.
  ScannerOf(engine)->Query(query::kReleaseFeeder, 0, nullptr, 0);
}

}  // namespace tanzelot
