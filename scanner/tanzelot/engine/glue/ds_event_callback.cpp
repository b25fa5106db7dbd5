#include "scanner/tanzelot/engine/glue/ds_event_callback.h"

#include <windows.h>

#include "scanner/tanzelot/engine/app/ds_app.h"
#include "scanner/tanzelot/engine/app/ds_shared_state.h"
#include "scanner/tanzelot/engine/app/report_scan_error.h"
#include "scanner/tanzelot/engine/status/status_codes.h"

namespace tanzelot {
namespace {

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

}  // namespace

int DsEventCallback(void*, int code, CallbackRecord* record) {
  switch (code) {
    case event::kMessage:
      return OnMessage(record);
    case event::kError:
      return OnError(record);
    default:
      return status::kWrongState;
  }
}

}  // namespace tanzelot
