#include "scanner/tanzelot/engine/glue/ds_event_callback.h"

#include <windows.h>

#include <cstring>
#include <mutex>
#include <string>

#include "scanner/tanzelot/engine/app/app_strings.h"
#include "scanner/tanzelot/engine/app/app_strings_win.h"
#include "scanner/tanzelot/engine/app/ds_app.h"
#include "scanner/tanzelot/engine/app/ds_shared_state.h"
#include "scanner/tanzelot/engine/app/report_scan_error.h"
#include "scanner/tanzelot/engine/app/session_settings.h"
#include "scanner/tanzelot/engine/glue/glue_common.h"
#include "scanner/tanzelot/engine/glue/main_dialog_events.h"
#include "scanner/tanzelot/engine/glue/progress_events.h"
#include "scanner/tanzelot/engine/glue/progress_seam.h"
#include "scanner/tanzelot/engine/scanner/base_scanner.h"
#include "scanner/tanzelot/engine/session/scan_session.h"
#include "scanner/tanzelot/engine/settings/scan_parameter_builder.h"
#include "scanner/tanzelot/engine/settings/settings_routines.h"
#include "scanner/tanzelot/engine/status/status_codes.h"
#include "scanner/tanzelot/engine/twain/device_capabilities.h"
#include "scanner/tanzelot/engine/twain/feeder_check.h"
#include "scanner/tanzelot/engine/twain/scanner_access_lock.h"
#include "scanner/tanzelot/engine/winshared/named_mutex.h"
#include "scanner/tanzelot/engine/twain/engine_steps.h"

namespace tanzelot {
namespace {

constexpr int CAP_FEEDERLOADED = 0x1003;
constexpr int CAP_DEVICEONLINE = 0x100F;
constexpr int kDeviceNotReady = 4;

// One answer of the scanner under the access lock; false when it cannot be asked. The
// caller holds the scanner.
bool AskScanner(WqScanner_BaseScanner* scanner, int code, int* answer) {
  *answer = 0;
  return scanner->Query(code, 0, answer, sizeof(*answer)) == status::kOk;
}

void SetBool(DeVuvez& engine, int capability, bool value) {
  const uint16_t v = value ? 1 : 0;
  SetCapabilityCurrent(engine, capability, reinterpret_cast<const uint8_t*>(&v), twain::TWTY_BOOL);
}

}  // namespace

WqScanner_BaseScanner* SessionScanner() {
  ScanSession* session = SharedState().scanSession;
  return session != nullptr ? session->scanner : nullptr;
}

BuilderInputs FinalScanInputs(SettingsBackend& store) {
  BuilderInputs in;
  in.settings = &store;
  in.scanner = SessionScanner();
  if (WqScanner_BaseScanner* scanner = in.scanner) {
    in.askFeeder = [scanner] {
      const FeederAnswer answer = AskFeeder(scanner);
      return FeederReading{answer.status, answer.usable && answer.paper};
    };
  }
  return in;
}

int FollowSettingsKey(DeVuvez& engine) {
  const DeVuvez_CapCont* cap = engine.FindCapability(CCAP_FROM_PUSHSCAN);
  const uint8_t* value = cap ? cap->Current() : nullptr;
  if (value == nullptr) return status::kBadArgument;
  const std::string key(reinterpret_cast<const char*>(value), strnlen(reinterpret_cast<const char*>(value), cap->itemSize()));
  CMyRegistory& store = TheApp().settings();
  const std::string previous = store.keyPath();
  store.SetKeyPath(SettingsKeyPath(key).c_str());
  const int result = InitSettings(store);
  if (result != status::kOk) store.SetKeyPath(previous.c_str());
  return result;
}

int PrepareCapabilitiesAndSettings(DeVuvez& engine) {
  const int result = BuildDeviceCapabilities(engine, GetAppCString(appstr::kSettingsKey));
  return result != status::kOk ? result : FollowSettingsKey(engine);
}

namespace {

// Event 1: the source was opened.
int OnOpen(DeVuvez& engine, CallbackRecord* record) {
  if (record == nullptr || record->input == nullptr) return status::kBadArgument;
  DsSharedState& shared = SharedState();
  shared.scanSession = *static_cast<ScanSession* const*>(record->input);
  shared.pushScan = false;
  return PrepareCapabilitiesAndSettings(engine);
}

ProgressCancelCheck g_progressCancel = nullptr;

// Event 21: the page's progress; 11 when the user cancelled.
int OnProgress(CallbackRecord* record) {
  const int percent = (record && record->input) ? *static_cast<const int*>(record->input) : 0;
  return OnProgressReport(percent);
}

// Event 22: a page ended. Every page counts, so duplex back sides are told apart with
// or without a progress display.
int OnPageEnds() {
  ++SharedState().pageCounter;
  return OnPageEndsProgress();
}

// Event 3: a capability with "U" was read or changed.
int OnCapabilityAccess(CallbackRecord* record) {
  DeVuvez* engine = TheApp().engine();
  if (record == nullptr || record->input == nullptr || record->inputSize < 8 || engine == nullptr) {
    return status::kBadArgument;
  }
  const int* in = static_cast<const int*>(record->input);
  const int capability = in[0];
  const int msg = in[1];
  switch (capability) {
    case CAP_FEEDERLOADED:
    case CAP_DEVICEONLINE: {
      WqScanner_BaseScanner* scanner = SessionScanner();
      if (scanner == nullptr) {
        SetBool(*engine, capability, false);
        return status::kOk;
      }
      // While a preview's page has the scanner the host's thread does not wait for it: it
      // runs the dialogs. The capability then keeps the last answer it had.
      ScannerHoldIfAcquired hold(ScannerHolder::kHost, TheScannerAccess().AcquireWithin(
                                                          ScannerHolder::kHost, ScannerAccess::kGiveUpAfter));
      if (!hold.held()) return status::kOk;
      if (capability == CAP_FEEDERLOADED) {
        const FeederAnswer feeder = AskFeeder(scanner);
        SetBool(*engine, capability, feeder.status == status::kOk && feeder.usable && feeder.paper);
      } else {
        int state = 0;
        // A device that cannot be asked is not online.
        const bool answered = AskScanner(scanner, query::kDeviceState, &state);
        SetBool(*engine, capability, answered && state != kDeviceNotReady);
      }
      return status::kOk;
    }
    case CCAP_FROM_PUSHSCAN: {
      if (msg != twain::MSG_SET && msg != twain::MSG_RESET) return status::kOk;
      DsSharedState& shared = SharedState();
      const bool previousFlag = shared.pushScan;
      shared.pushScan = msg == twain::MSG_SET;
      const int result = FollowSettingsKey(*engine);
      if (result != status::kOk) shared.pushScan = previousFlag;
      return result;
    }
    default:
      return status::kOk;
  }
}

// Event 8: a failure of opening, enabling or a transfer.
int OnError(CallbackRecord* record) {
  if (record == nullptr || record->input == nullptr) return status::kBadArgument;
  const int code = *static_cast<const int*>(record->input);
  if (code == status::kOk || code == status::kCancelled) return status::kOk;
  DsSharedState& shared = SharedState();
  HWND parent = shared.mainWindow ? shared.mainWindow : shared.hostWindow;
  ReportScanError(parent, TheApp(), code, MB_ICONSTOP);
  return status::kOk;
}

// The device lock: one mutex per session and one for all sessions of the machine.
constexpr const char* kLocalDeviceMutex = "Twain Local Mutex";
constexpr const char* kGlobalDeviceMutex = "Global\\Twain Global Mutex";

// Event 40: another source (in this process or any other) holding the lock refuses the open.
int OnLockDevice() {
  CTwainDSApp& app = TheApp();
  if (!tanz::CreateNamedMutex(kLocalDeviceMutex, &app.localDeviceMutex)) return status::kDeviceInUse;
  if (!tanz::CreateNamedMutex(kGlobalDeviceMutex, &app.globalDeviceMutex)) {
    tanz::ReleaseNamedMutex(&app.localDeviceMutex);
    return status::kDeviceInUse;
  }
  return status::kOk;
}

// Event 41.
int OnUnlockDevice() {
  CTwainDSApp& app = TheApp();
  tanz::ReleaseNamedMutex(&app.globalDeviceMutex);
  tanz::ReleaseNamedMutex(&app.localDeviceMutex);
  return status::kOk;
}

}  // namespace

void SetProgressCancelCheck(ProgressCancelCheck check) { g_progressCancel = check; }
ProgressCancelCheck CurrentProgressCancelCheck() { return g_progressCancel; }

int DsEventCallback(void*, int code, CallbackRecord* record) {
  DeVuvez* engine = TheApp().engine();
  switch (code) {
    case event::kOpen:
      return engine ? OnOpen(*engine, record) : status::kWrongState;
    case event::kClose:
      // Wine's manager closes open sources without disabling them: the window and its
      // worker must not outlive the session (nor the library).
      OnDisableDialog();
      SharedState().scanSession = nullptr;
      return status::kOk;
    case event::kEnable:
      return engine ? OnEnableWithDialog(*engine, record) : status::kWrongState;
    case event::kDisable:
      return OnDisableDialog();
    case event::kEndOfTransfers:
      return OnTransfersEnded();
    case event::kPageStarts:
      return engine ? OnPageStartsProgress(*engine) : status::kWrongState;
    case event::kProgress:
      return OnProgress(record);
    case event::kPageEnds:
      return OnPageEnds();
    case event::kConnection:
      return engine ? OnConnection(*engine, record) : status::kWrongState;
    case event::kScanParameters:
      return engine ? OnScanParameters(*engine, record) : status::kWrongState;
    case event::kCapabilityAccess:
      return OnCapabilityAccess(record);
    case event::kMessage:
      return OnHostMessage(record);
    case event::kLockDevice:
      return OnLockDevice();
    case event::kUnlockDevice:
      return OnUnlockDevice();
    case event::kError:
      return OnError(record);
    default:
      return status::kWrongState;
  }
}

}  // namespace tanzelot
