// Default of the main scan dialog: every scan and adjustment setting back to its
// starting value, in the controls, the adjustment panel, the crop and the preview.
#include <windows.h>

#include "scanner/tanzelot/ui/main/control_settings.h"
#include "scanner/tanzelot/ui/main/dlg_ui_main_win.h"

namespace tanzelot {
namespace {

// The panel's controls that Default resets one by one, in the order it does.
constexpr int kResetControls[] = {2025, 2075, 2041, 2076, 2077, 2026, 2027, 2036, 2035};
constexpr int kResetControlsAfterBalance[] = {2081, 2082, 2083};
constexpr int kColourBalancePage = 4;
constexpr int kPanelHistogram = 2037;

}  // namespace

void CDlgUiMain::OnDefault() {
  SettingsBackend& store = site_.Settings();
  const int32_t oldScanType = StoredSetting(store, "ColorMode");
  const bool wasMirrored = StoredSetting(store, "ImageMirror") != 0;
  const bool wasReversed = StoredSetting(store, "AdjustColorReverse") != 0;

  store.WriteDword("ADF_Mode", 0);
  store.WriteDword("DocumentSize", defaultPaperSize_);
  store.WriteDword("ColorMode", 1);
  store.WriteDword("Resolution", 300);
  store.WriteDword("Scale", 100);
  store.WriteDword("AdjustMode", 0);
  store.WriteDword("Rotation", 0);
  store.WriteDword("RotateBackSide", 0);
  store.WriteDword("ImageMirror", 0);
  store.WriteDword("AdjustColorReverse", 0);
  store.WriteDword("Unit", 2);
  LoadControlsFromSettings();
  SetDlgItemText(main_ids::kFavouriteName, "");

  if (panel_.GetSafeHwnd() != nullptr) {
    for (int id : kResetControls) panel_.ResetControl(id);
    panel_.ResetPage(kColourBalancePage);
    for (int id : kResetControlsAfterBalance) panel_.ResetControl(id);
    InvalidateRect(panel_.GetSafeHwnd(), nullptr, FALSE);
  }
  if (oldScanType != 1) UpdateAdjustTabs();

  unit_ = 2;
  if (pane_) pane_->SetUnit(unit_);
  UpdateToolbarState();
  UpdateOrientationIcon();
  UpdateImageSizeReadout();
  const RECT image = ImageRect();
  InvalidateRect(GetSafeHwnd(), &image, FALSE);
  ::UpdateWindow(GetSafeHwnd());

  if (preview_.previewPresent()) {
    if (preview_.zoomDepth() != 0) {
      OnZoomUndo();
    } else {
      RequestReprocessNow();
    }
    // Only a mirror or a colour reverse changes the picture enough to wait for.
    if (wasMirrored || wasReversed) {
      CommandScope command(*this);
      preview_.WaitForReprocess();
    }
    if (wasReversed) {
      preview_.UpdateHistogramDisplay();
      if (HWND histogram = ::GetDlgItem(panel_.GetSafeHwnd(), kPanelHistogram)) InvalidateRect(histogram, nullptr, FALSE);
    }
  }
  // The paper preset of the default size becomes the crop.
  if (pane_) pane_->OnPaperSizeChosen(defaultPaperSize_);
}

}  // namespace tanzelot
