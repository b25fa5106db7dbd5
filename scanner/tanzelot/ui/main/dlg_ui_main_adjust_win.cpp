// The adjustment panel's links to the main scan dialog: it reads and writes the same
// settings, starts the same preview re-processing and draws the preview's histogram.
#include "scanner/tanzelot/ui/main/dlg_ui_main_win.h"

namespace tanzelot {

AdjustPanelHost CDlgUiMain::MakeAdjustHost() {
  AdjustPanelHost host;
  host.settings = &site_.Settings();
  host.gdiplus = &site_.Gdiplus();
  host.requestReprocess = [this] { RequestReprocessNow(); };
  host.histogram = [this]() -> const uint8_t* {
    return preview_.previewPresent() ? preview_.histogramBars() : nullptr;
  };
  // The range messages belong to the panel's parent, this dialog (the panel's own
  // fallback), whose window does not exist yet.
  host.caption = site_.ProductName();
  host.rangeMessageShown = [this] { tabGuard_ = true; };
  host.scaleRatio = site_.MainRatio();
  return host;
}

}  // namespace tanzelot
