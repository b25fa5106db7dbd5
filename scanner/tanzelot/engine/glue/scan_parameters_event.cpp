#include <cstring>

#include "scanner/tanzelot/engine/app/ds_app.h"
#include "scanner/tanzelot/engine/app/ds_shared_state.h"
#include "scanner/tanzelot/engine/glue/glue_common.h"
#include "scanner/tanzelot/engine/glue/main_dialog_events.h"
#include "scanner/tanzelot/engine/settings/scan_parameter_builder.h"
#include "scanner/tanzelot/engine/status/status_codes.h"
#include "scanner/tanzelot/engine/twain/device_capabilities.h"
#include "scanner/tanzelot/engine/twain/scanner_access_lock.h"

namespace tanzelot {

int OnScanParameters(DeVuvez& engine, CallbackRecord* record) {
  if (record == nullptr || record->output == nullptr || record->outputSize < static_cast<int>(sizeof(ScanParameters))) {
    return status::kBadArgument;
  }
  DsSharedState& shared = SharedState();
  if (shared.scanSession == nullptr) return status::kWrongState;

  // The page's scan thread is started next and opens its stage on the scan session.
  if (shared.userInterfaceShown) HoldPreviewForTransfer();

  ScanParameters params = shared.currentParameters;
  int result = status::kOk;
  // Both ways ask the scanner for its defaults.
  HostScannerHold hold;
  if (shared.userInterfaceShown) {
    // As the Scan button left them.
  } else if (shared.pushScan) {
    CMyRegistory& store = TheApp().settings();
    result = BuildScanParameters(&params, request::kFinalScan, FinalScanInputs(store));
    store.WriteDword("ErrorStatus", 0);
    store.WriteString("ErrorMessage", "");
  } else {
    result = CapabilitiesToScanParameters(engine, SessionScanner(), &params);
  }
  if (result != status::kOk) return result;

  // Back sides of a duplex job come out of the device upside down unless it turns them.
  const bool backSide = shared.pageCounter > 0 && shared.pageCounter % 2 == 1;
  if (backSide && (params.duplexMode & 0xFF) == 1 && (params.duplexMode & kDuplexKeepBackSide) == 0) {
    params.orientation = OrientationTurnedHalf(params.orientation);
  }
  std::memcpy(record->output, &params, sizeof(params));
  return status::kOk;
}

}  // namespace tanzelot
