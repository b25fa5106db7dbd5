#include "scanner/tanzelot/engine/twain/source_state_handlers.h"

#include <cstring>

#include "scanner/tanzelot/engine/session/scan_session.h"
#include "scanner/tanzelot/engine/status/exception_status.h"
#include "scanner/tanzelot/engine/status/status_codes.h"
#include "scanner/tanzelot/engine/twain/devuvez.h"
#include "scanner/tanzelot/engine/twain/frame.h"
#include "scanner/tanzelot/engine/twain/scoped_flag.h"
#include "scanner/tanzelot/engine/twain/engine_steps.h"

namespace tanzelot {
namespace {

void Fail(CallbackRecord& record, int status) {
  const TwainResult result = OpenOrEnableFailure(status);
  record.returnCode = result.returnCode;
  record.conditionCode = result.conditionCode;
}

int Call(DeVuvez& engine, bool scanSide, int code, void* input = nullptr, int inputSize = 0, void* data = nullptr) {
  CallbackRecord r{};
  r.data = data;
  r.input = input;
  r.inputSize = inputSize;
  return scanSide ? engine.CallScan(code, &r) : engine.CallEvent(code, &r);
}

// Whether `field` (a fixed identity text, not necessarily terminated) contains `word`.
template <size_t N>
bool FieldContains(const char (&field)[N], const char* word) {
  char text[N + 1];
  std::memcpy(text, field, N);
  text[N] = '\0';
  return std::strstr(text, word) != nullptr;
}

// Stops the transfer's scan thread, destroys the dialog and releases paper left in the
// feeder: the disable path, also run by a close that came without a disable. An undo:
// it runs to its end whatever a step throws, so the source always ends disabled.
void RunDisablePath(DeVuvez& engine) {
  StatusOfStep([&] {
    EndHostTransfer(engine);
    return status::kOk;
  });
  StatusOfStep([&] { return Call(engine, false, event::kDisable); });
  StatusOfStep([&] {
    ReleaseFeeder(engine);
    return status::kOk;
  });
  engine.enabled = false;
  engine.transferReady = false;
}

// The open's steps before its keep-alive starts; the first failure's status.
int OpenSteps(DeVuvez& engine) {
  ScopedFlag opening(engine.openInProgress);
  int status = Call(engine, true, scan::kCreate);
  if (status == status::kOk) status = Call(engine, false, event::kLockDevice);
  if (status == status::kOk) status = Call(engine, true, scan::kOpenScanner);
  if (status == status::kOk) {
    SetDefaultScanParameters(&engine.transferParameters);
    status = engine.session != nullptr && engine.session->scanner != nullptr
                 ? engine.session->scanner->GetDefaultParameters(&engine.transferParameters,
                                                                 defaults::kFullAreaWithPixels)
                 : status::kBadArgument;
  }
  if (status == status::kOk) {
    status = Call(engine, false, event::kOpen, &engine.session, static_cast<int>(sizeof(engine.session)));
  }
  return status;
}

}  // namespace

int RefuseOutOfSequence(CallbackRecord& record) {
  record.returnCode = twain::TWRC_FAILURE;
  record.conditionCode = twain::TWCC_SEQERROR;
  return status::kWrongState;
}

void DeVuvez::CloseSource() {
  // An undo that runs to its end whatever a step throws: nothing may outlive the close.
  StatusOfStep([&] {
    keepAlive.Stop();
    return status::kOk;
  });
  if (enabled || scanThread.started()) RunDisablePath(*this);
  // Nothing may outlive the close, whatever the scanner side did with the stop.
  if (scanThread.started()) StatusOfStep([&] { return scanThread.StopScanThread(); });
  appIdentity.Id = 0;
  sourceIdentity.Id = 0;
  StatusOfStep([&] { return Call(*this, false, event::kClose); });
  StatusOfStep([&] { return Call(*this, false, event::kUnlockDevice); });
  StatusOfStep([&] { return Call(*this, true, scan::kCloseScanner); });
  StatusOfStep([&] { return Call(*this, true, scan::kDestroy); });
  sourceOpen = false;
  enabled = false;
  transferReady = false;
  // Every thread of the source has ended: its code may be unloaded again.
  LetModuleGo();
}

int HandleOpenDs(DeVuvez& engine, twain::TW_IDENTITY* origin, uint32_t, uint16_t, uint16_t, void* data,
                 CallbackRecord& record) {
  // A second open would make a second scanner and lose the device lock's handles.
  if (engine.sourceOpen) return RefuseOutOfSequence(record);

  // While the source is open its threads may run: the module stays loaded until the
  // close has ended them, even when the host frees the library without closing.
  engine.HoldModule();
  if (origin != nullptr) engine.appIdentity = *origin;
  engine.sourceIdentity = *static_cast<twain::TW_IDENTITY*>(data);

  int status;
  try {
    engine.ResetTransferState();
    status = OpenSteps(engine);
    engine.defaultFileSetup = {};
    engine.currentFileSetup = engine.defaultFileSetup;
    engine.defaultFrame = TwainFrame{0, 0, kDeviceWidthInches, kDeviceHeightInches};  // exact in FIX32
    engine.currentFrame = engine.defaultFrame;
    if (status == status::kOk) status = engine.keepAlive.Start(&engine);
  } catch (...) {
    // Whatever was made is undone; the boundary answers for the exception.
    engine.CloseSource();
    throw;
  }
  if (status != status::kOk) {
    engine.CloseSource();
    Fail(record, status);
    engine.ReportStatus(status);
    return status;
  }
  engine.sourceOpen = true;
  return status::kOk;
}

int HandleCloseDs(DeVuvez& engine, twain::TW_IDENTITY*, uint32_t, uint16_t, uint16_t, void*, CallbackRecord&) {
  // Closing a source that is not open finds nothing to undo; every step tolerates it.
  engine.CloseSource();
  return status::kOk;
}

int HandleEnableDs(DeVuvez& engine, twain::TW_IDENTITY*, uint32_t, uint16_t, uint16_t, void* data,
                   CallbackRecord& record) {
  // A second enable would make a second main window.
  if (!engine.sourceOpen || engine.enabled) return RefuseOutOfSequence(record);

  const auto* ui = static_cast<const twain::TW_USERINTERFACE*>(data);
  const bool showUi = ui->ShowUI != 0;
  engine.photoshopHost = FieldContains(engine.appIdentity.Manufacturer, "Adobe") &&
                         FieldContains(engine.appIdentity.ProductName, "Photoshop");
  engine.stripMode = false;

  int status;
  try {
    engine.ResetTransferState();
    status = Call(engine, false, event::kEnable, nullptr, 0, data);
    if (status == status::kOk) {
      engine.enabled = true;
      if (!showUi) {
        status = engine.SendXferReady();
        // The host would wait for a transfer that never comes: undo the enable.
        if (status != status::kOk) RunDisablePath(engine);
      }
    }
  } catch (...) {
    // A dialog half made is destroyed again: the source stays disabled.
    RunDisablePath(engine);
    throw;
  }
  if (status != status::kOk) {
    Fail(record, status);
    engine.ReportStatus(status);
  }
  return status;
}

int HandleDisableDs(DeVuvez& engine, twain::TW_IDENTITY*, uint32_t, uint16_t, uint16_t, void*,
                    CallbackRecord& record) {
  if (!engine.enabled) return RefuseOutOfSequence(record);
  RunDisablePath(engine);
  return status::kOk;
}

}  // namespace tanzelot
