#pragma once
// The order of work of the main scan dialog's Scan, Preview, Zoom and Zoom undo commands:
// checks, scans, crop conversions, messages and the close request. The window supplies
// the scanner, the preview object and the boxes through a port; the crop rectangle and
// the zoom depth are handed in and updated.
#include <cstdint>

#include "scanner/tanzelot/engine/settings/settings_backend.h"
#include "scanner/tanzelot/engine/uistate/crop_rect.h"
#include "scanner/tanzelot/engine/uistate/ui_state_host.h"

namespace tanzelot {

// Preview scan modes: the whole scanner area, and a zoom into the crop rectangle.
constexpr int kPreviewScanWhole = 5;
constexpr int kPreviewScanZoom = 6;

class DialogCommandPort {
 public:
  virtual ~DialogCommandPort() = default;
  // 0 and *paper, or the query's failure code (2 with no scanner).
  virtual int QueryFeeder(bool* paper) = 0;
  // The too-large question; true for OK.
  virtual bool AskTooLarge() = 0;
  // Builds the final scan's parameters; 0 or a failure code.
  virtual int BuildFinalParameters() = 0;
  // Resets the page counter and tells the host that pages are ready.
  virtual void AnnounceTransfer() = 0;
  // Runs a preview scan behind the progress dialog; 0, 11 or a failure code.
  virtual int RunPreviewScan(int mode) = 0;
  // The area the current preview shows, and the full width of the scanner area.
  virtual PreviewArea CurrentPreviewArea() = 0;
  virtual double FullAreaWidth() = 0;
  // Keeps the present preview aside while zoomed / takes it back (the kept copy is
  // removed either way); false when it cannot be taken back.
  virtual void KeepPreviewAside() = 0;
  virtual bool RestoreKeptPreview() = 0;
  // After a restored preview: rebuild the preview parameters (the restored area), and
  // re-process and show it.
  virtual void RebuildPreviewParameters() = 0;
  virtual void ShowRestoredPreview() = 0;
  // Clear (no preview, zoom depth 0 set by the caller's state), messages, close request.
  virtual void ClearPreview() = 0;
  virtual void ReportError(int code, uint32_t boxStyle) = 0;
  virtual void RequestClose() = 0;
  virtual void UpdateToolbarState() = 0;
};

struct DialogCommandState {
  CropRect crop;
  int zoomDepth = 0;
  bool previewPresent = false;
};

// Each returns the command's code after reporting it: nothing for 0 and 11; the warning
// box and Clear for paper in the feeder at a preview; the stop box otherwise (Clear also
// after a custom-size Scan with paper in the feeder); a fatal code sends the close request.
int RunScanCommand(SettingsBackend& store, DialogCommandState& state, DialogCommandPort& port);
int RunPreviewCommand(SettingsBackend& store, DialogCommandState& state, DialogCommandPort& port);
// Zoom on a zoomed preview is Zoom undo; without a preview it does nothing (0).
int RunZoomCommand(SettingsBackend& store, DialogCommandState& state, DialogCommandPort& port);
// Only while zoomed; otherwise nothing (0).
int RunZoomUndoCommand(SettingsBackend& store, DialogCommandState& state, DialogCommandPort& port);

}  // namespace tanzelot
