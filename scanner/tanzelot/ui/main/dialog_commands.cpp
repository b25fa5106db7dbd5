#include "scanner/tanzelot/ui/main/dialog_commands.h"

#include "scanner/tanzelot/engine/status/status_codes.h"
#include "scanner/tanzelot/ui/main/control_settings.h"
#include "scanner/tanzelot/ui/main/scan_checks.h"
#include "scanner/tanzelot/ui/pane/zoom_crop.h"

namespace tanzelot {
namespace {

FeederQuery FeederOf(DialogCommandPort& port) {
  return [&port](bool* paper) { return port.QueryFeeder(paper); };
}

bool Mirrored(SettingsBackend& store) { return StoredSetting(store, "ImageMirror") == 1; }

// The message, the clearing of a preview that no longer matches the feeder, and the
// close request after a fatal code.
int EndCommand(int code, DialogCommandState& state, DialogCommandPort& port) {
  const uint32_t style = ScanErrorBoxStyle(code);
  if (style != 0) port.ReportError(code, style);
  if (ClearsPreviewAfter(code)) {
    state.previewPresent = false;
    state.zoomDepth = 0;
    port.ClearPreview();
  }
  if (IsFatalScanError(code)) port.RequestClose();
  return code;
}

}  // namespace

int RunScanCommand(SettingsBackend& store, DialogCommandState& state, DialogCommandPort& port) {
  int code = CheckScanStart(
      store, state.crop, [&port] { return port.AskTooLarge(); }, FeederOf(port));
  if (code == status::kOk) code = port.BuildFinalParameters();
  if (code == status::kOk) port.AnnounceTransfer();
  return EndCommand(code, state, port);
}

int RunPreviewCommand(SettingsBackend& store, DialogCommandState& state, DialogCommandPort& port) {
  int code = CheckFeederEmptyForPreview(FeederOf(port));
  if (code == status::kOk) {
    if (state.zoomDepth != 0) {
      state.zoomDepth = 0;
      state.crop =
          CropForWholeAreaPreview(state.crop, port.CurrentPreviewArea(), Mirrored(store), port.FullAreaWidth());
    }
    code = port.RunPreviewScan(kPreviewScanWhole);
    if (code == status::kOk) state.previewPresent = true;
    port.UpdateToolbarState();
  }
  return EndCommand(code, state, port);
}

int RunZoomCommand(SettingsBackend& store, DialogCommandState& state, DialogCommandPort& port) {
  if (!state.previewPresent) return status::kOk;
  if (state.zoomDepth != 0) return RunZoomUndoCommand(store, state, port);
  int code = CheckFeederEmptyForPreview(FeederOf(port));
  if (code == status::kOk) {
    // The depth stays 1 whatever the scan gives, so that Zoom undo brings the kept
    // preview back.
    state.zoomDepth = 1;
    port.UpdateToolbarState();
    port.KeepPreviewAside();
    code = port.RunPreviewScan(kPreviewScanZoom);
    if (code == status::kOk) state.crop = CropAfterZoomIn(state.crop);
  }
  port.UpdateToolbarState();
  return EndCommand(code, state, port);
}

int RunZoomUndoCommand(SettingsBackend& store, DialogCommandState& state, DialogCommandPort& port) {
  if (state.zoomDepth < 1) return status::kOk;
  --state.zoomDepth;
  port.UpdateToolbarState();
  const bool mirrored = Mirrored(store);
  state.crop = CropToDocument(state.crop, port.CurrentPreviewArea(), mirrored);
  int code = status::kOk;
  if (port.RestoreKeptPreview()) {
    port.RebuildPreviewParameters();
    state.crop = CropFromDocument(state.crop, port.CurrentPreviewArea(), mirrored);
    port.ShowRestoredPreview();
  } else {
    // The kept preview is gone: the whole area is scanned again, and the crop is held as
    // that preview shows it (mirrored back, as on the restored preview).
    state.crop = CropOnWholeArea(state.crop, mirrored, port.FullAreaWidth());
    code = CheckFeederEmptyForPreview(FeederOf(port));
    if (code == status::kOk) code = port.RunPreviewScan(kPreviewScanWhole);
  }
  port.UpdateToolbarState();
  return EndCommand(code, state, port);
}

}  // namespace tanzelot
