#include <windows.h>
#include <shellapi.h>

#include <string>

#include "scanner/tanzelot/engine/app/app_strings.h"
#include "scanner/tanzelot/engine/app/app_strings_win.h"
#include "scanner/tanzelot/engine/app/ds_app.h"
#include "scanner/tanzelot/engine/app/report_scan_error.h"
#include "scanner/tanzelot/engine/device/scanner_registry.h"
#include "scanner/tanzelot/engine/glue/connection_dialog.h"
#include "scanner/tanzelot/engine/glue/glue_common.h"
#include "scanner/tanzelot/engine/status/status_codes.h"
#include "scanner/tanzelot/engine/twain/devuvez.h"
#include "common/win/scoped_kernel_handle.h"

namespace tanzelot {
namespace {

constexpr int kUsbDevice = 240;
constexpr int kNetworkDevice = 241;
constexpr int kMaxAddressBytes = 128;

// Runs the network set-up utility and waits for it, keeping the host's window alive.
// A WM_QUIT seen meanwhile is posted again for the host's own loop, and the wait then
// goes on without pumping.
int RunSetupUtility() {
  const std::string program = GetAppCString(appstr::kSetupUtilityPath);
  SHELLEXECUTEINFOA run{};
  run.cbSize = sizeof(run);
  run.fMask = SEE_MASK_NOCLOSEPROCESS;
  run.lpFile = program.c_str();
  run.nShow = SW_SHOWNORMAL;
  if (program.empty() || !ShellExecuteExA(&run) || run.hProcess == nullptr) return status::kCancelled;
  tanz::ScopedKernelHandle process(run.hProcess);

  bool pumping = true;
  for (;;) {
    const DWORD woke = pumping ? MsgWaitForMultipleObjects(1, &run.hProcess, FALSE, INFINITE, QS_ALLINPUT)
                               : WaitForSingleObject(run.hProcess, INFINITE);
    if (woke == WAIT_OBJECT_0) return status::kOk;
    if (woke != WAIT_OBJECT_0 + 1) return status::kCancelled;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        pumping = false;
        break;
      }
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
}

// The network device needs an address; without one the user is offered the set-up
// utility, which stores the address and "IPDlgRet" = 1 when one was set.
int EnsureNetworkAddress() {
  CMyRegistory key;
  const std::string path = GetAppCString(appstr::kNetworkSetupKey);
  int result = key.OpenRegKey(HKEY_CURRENT_USER, path.c_str(), KEY_READ | KEY_WRITE | KEY_CREATE_SUB_KEY);
  if (result != status::kOk) return result;
  char address[kMaxAddressBytes] = "";
  if (key.ReadOpenValue(address, "IPAddress", REG_SZ, sizeof(address)) == status::kOk) return status::kOk;

  if (ReportScanError(nullptr, TheApp(), status::kPromptSetAddress, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK) {
    return status::kCancelled;
  }
  // An answer left from an earlier run must not count as this run's.
  const DWORD noAnswer = 0;
  key.WriteOpenValue(sizeof(noAnswer), &noAnswer, REG_DWORD, "IPDlgRet");
  key.CloseRegKey();
  result = RunSetupUtility();
  if (result != status::kOk) return result;

  DWORD answer = 0;
  if (key.OpenRegKey(HKEY_CURRENT_USER, path.c_str(), KEY_READ) != status::kOk ||
      key.ReadOpenValue(&answer, "IPDlgRet", REG_DWORD, sizeof(answer)) != status::kOk || answer != 1) {
    return status::kCancelled;
  }
  return status::kOk;
}

}  // namespace

int OnConnection(DeVuvez& engine, CallbackRecord* record) {
  if (record == nullptr || record->output == nullptr || record->outputSize < static_cast<int>(2 * sizeof(int32_t))) {
    return status::kBadArgument;
  }
  int result = PrepareCapabilitiesAndSettings(engine);
  if (result != status::kOk) return result;

  CMyRegistory& store = TheApp().settings();
  int32_t skipDialog = 0;
  store.ReadDword("DontShowSelConnectDlg", 0, &skipDialog);
  if (skipDialog == 0 || engine.askAgain) {
    engine.askAgain = false;
    result = AskConnectionWithDialog();
    if (result != status::kOk) return result;
  } else {
    // A failed open asks once more, with the dialog.
    engine.askAgain = true;
  }

  int32_t method = 0;
  store.ReadDword("ScannerConnectMethod", 0, &method);
  if (method == 1) {
    result = EnsureNetworkAddress();
    if (result != status::kOk) return result;
    store.ReadDword("ScannerConnectMethod", 0, &method);
  }
  // Every model gets a device type, so the device back end decides what each can do.
  auto* out = static_cast<int32_t*>(record->output);
  out[0] = method == 0 ? kUsbDevice : kNetworkDevice;
  out[1] = scanner_id::kType1;
  return status::kOk;
}

}  // namespace tanzelot
