#include "scanner/tanzelot/engine/glue/ds_event_callback.h"

#include <windows.h>

#include <cstring>
#include <mutex>
#include <string>

#include "scanner/tanzelot/engine/app/ds_app.h"
#include "scanner/tanzelot/engine/app/ds_shared_state.h"
#include "scanner/tanzelot/engine/app/report_scan_error.h"
#include "scanner/tanzelot/engine/app/session_settings.h"
#include "scanner/tanzelot/engine/scanner/base_scanner.h"
#include "scanner/tanzelot/engine/settings/settings_routines.h"
#include "scanner/tanzelot/engine/status/status_codes.h"
#include "scanner/tanzelot/engine/twain/capability_handlers.h"
#include "scanner/tanzelot/engine/twain/device_capabilities.h"
#include "scanner/tanzelot/engine/twain/feeder_check.h"
#include "scanner/tanzelot/engine/twain/scanner_access_lock.h"
#include "scanner/tanzelot/engine/winshared/named_mutex.h"

namespace tanzelot {
namespace {

constexpr int CAP_FEEDERLOADED = 0x1003;
constexpr int CAP_DEVICEONLINE = 0x100F;
constexpr int kDeviceNotReady = 4;

// The scanner of the open session; none while no session has one.
WqScanner_BaseScanner* SessionScanner() { return nullptr; }

// One answer of the scanner under the access lock; false when it cannot be asked.
bool AskScanner(int code, int* answer) {
  WqScanner_BaseScanner* scanner = SessionScanner();
  if (scanner == nullptr) return false;
  std::lock_guard<std::recursive_mutex> hold(ScannerAccessLock());
  *answer = 0;
  return scanner->Query(code, 0, answer, sizeof(*answer)) == status::kOk;
}

void SetBool(DeVuvez& engine, int capability, bool value) {
  const uint16_t v = value ? 1 : 0;
  SetCapabilityCurrent(engine, capability, reinterpret_cast<const uint8_t*>(&v), twain::TWTY_BOOL);
}

// Points the settings store at the key the settings-key capability names and starts
// the session's settings there. On failure the store keeps its previous key.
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
    case CAP_FEEDERLOADED: {
      WqScanner_BaseScanner* scanner = SessionScanner();
      const FeederAnswer feeder = scanner ? AskFeeder(scanner) : FeederAnswer{};
      SetBool(*engine, capability, feeder.status == status::kOk && feeder.usable && feeder.paper);
      return status::kOk;
    }
    case CAP_DEVICEONLINE: {
      int state = 0;
      SetBool(*engine, capability, !(AskScanner(query::kDeviceState, &state) && state == kDeviceNotReady));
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

// Event 7: a message from the host's loop. Only the main dialog consumes messages;
// while it has no window nothing is consumed.
int OnMessage(CallbackRecord* record) {
  if (record == nullptr || record->output == nullptr) return status::kBadArgument;
  *static_cast<int*>(record->output) = 0;
  return status::kOk;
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

int DsEventCallback(void*, int code, CallbackRecord* record) {
  switch (code) {
    case event::kCapabilityAccess:
      return OnCapabilityAccess(record);
    case event::kMessage:
      return OnMessage(record);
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
