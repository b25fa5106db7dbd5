// The main scan dialog's commands: Scan, Preview, Zoom, Zoom undo and Clear in the order
// of dialog_commands.h, with this window's scanner, preview and boxes behind the port;
// Help and About.
#include <windows.h>

#include "common/win/html_help.h"
#include "scanner/tanzelot/engine/session/scan_session.h"
#include "scanner/tanzelot/engine/settings/scan_parameter_builder.h"
#include "scanner/tanzelot/engine/status/status_codes.h"
#include "scanner/tanzelot/ui/main/dialog_commands.h"
#include "scanner/tanzelot/ui/main/dlg_ui_main_win.h"

namespace tanzelot {
namespace {

constexpr UINT kHelpDisplayTopic = 0x0000;
constexpr COLORREF kUnreadGrey = 0xF8F8F8;
constexpr UINT kTooLargeStyle = MB_OKCANCEL | MB_ICONEXCLAMATION;

}  // namespace

class CDlgUiMain::CommandPort final : public DialogCommandPort {
 public:
  explicit CommandPort(CDlgUiMain& dialog) : dialog_(dialog) {}

  int QueryFeeder(bool* paper) override { return dialog_.site_.QueryFeeder(paper); }
  bool AskTooLarge() override { return dialog_.ReportError(0x1001, kTooLargeStyle) == IDOK; }
  int BuildFinalParameters() override {
    BuilderInputs in;
    const CropRect& crop = state->crop;
    in.crop[0] = crop.left;
    in.crop[1] = crop.top;
    in.crop[2] = crop.right;
    in.crop[3] = crop.bottom;
    const RECT& pane = dialog_.paneRect_;
    in.pane = PaneRect{pane.left, pane.top, pane.right, pane.bottom};
    in.preview = dialog_.preview_.previewParameters();
    in.previewPresent = dialog_.preview_.previewPresent();
    return dialog_.site_.BuildFinalParameters(in);
  }
  void AnnounceTransfer() override { dialog_.site_.AnnounceTransfer(); }
  int RunPreviewScan(int mode) override {
    // The scan sets the crop itself when it zooms: the dialog's copy is the one it sees.
    dialog_.SetCropRect(state->crop);
    const int code = dialog_.preview_.RunPreviewScan(mode);
    state->crop = dialog_.GetCropRect();
    return code;
  }
  PreviewArea CurrentPreviewArea() override { return dialog_.CurrentPreviewArea(); }
  double FullAreaWidth() override {
    // The whole area's preview parameters: no preview, no zoom.
    ScanParameters whole{};
    BuilderInputs in;
    in.settings = &dialog_.site_.Settings();
    if (ScanSession* session = dialog_.site_.Session()) in.scanner = session->scanner;
    if (BuildScanParameters(&whole, request::kPreview, in) != status::kOk) return 0.0;
    return whole.areaRight;
  }
  void KeepPreviewAside() override {
    const UiStateStores stores = dialog_.site_.StateStores();
    ScanSession* session = dialog_.site_.Session();
    if (session != nullptr && stores.previewCachePath != nullptr) {
      PreviewService(session, preview_service::kSave, const_cast<char*>(stores.previewCachePath), 0);
    }
  }
  bool RestoreKeptPreview() override {
    const UiStateStores stores = dialog_.site_.StateStores();
    ScanSession* session = dialog_.site_.Session();
    bool restored = false;
    if (session != nullptr && stores.previewCachePath != nullptr) {
      restored = PreviewService(session, preview_service::kLoad, const_cast<char*>(stores.previewCachePath), 0) ==
                 status::kOk;
    }
    dialog_.site_.DeletePreviewCache();
    return restored;
  }
  void RebuildPreviewParameters() override { dialog_.preview_.RebuildPreviewParameters(); }
  void ShowRestoredPreview() override {
    WqPreview& preview = dialog_.preview_;
    preview.UpdateHistogramDisplay();
    dialog_.RequestReprocessNow();
    preview.WaitForReprocess();
    if (HWND panel = dialog_.panel_.GetSafeHwnd()) InvalidateRect(panel, nullptr, TRUE);
  }
  void ClearPreview() override { dialog_.OnClear(); }
  void ReportError(int code, uint32_t boxStyle) override { dialog_.ReportError(code, boxStyle); }
  void RequestClose() override { dialog_.site_.RequestClose(); }
  void UpdateToolbarState() override {
    dialog_.preview_.setZoomDepth(state->zoomDepth);
    dialog_.UpdateToolbarState();
  }

  DialogCommandState* state = nullptr;

 private:
  CDlgUiMain& dialog_;
};

namespace {

// The command's view of the dialog before it runs and what it leaves behind.
DialogCommandState StateOf(const CropRect& crop, const WqPreview& preview) {
  DialogCommandState state;
  state.crop = crop;
  state.zoomDepth = preview.zoomDepth();
  state.previewPresent = preview.previewPresent();
  return state;
}

}  // namespace

int CDlgUiMain::ReportError(int code, UINT style) {
  CommandScope scope(*this);
  return site_.ReportError(GetSafeHwnd(), code, style);
}

void CDlgUiMain::OnScan() {
  // A second Scan before the host took or gave up the announced pages would announce
  // them twice.
  if (site_.TransferAnnounced()) return;
  CommandScope scope(*this);
  // The feeder, the scanner's defaults: the session is the command's alone.
  preview_.ParkWorker();
  DialogCommandState state = StateOf(GetCropRect(), preview_);
  CommandPort port(*this);
  port.state = &state;
  RunScanCommand(site_.Settings(), state, port);
  SetCropRect(state.crop);
  UpdateImageSizeReadout();
  // Announced pages: the transfer holds the worker and lets it go when the host has
  // ended it.
  if (!site_.TransferAnnounced()) preview_.ResumeWorker();
}

void CDlgUiMain::OnPreview() {
  CommandScope scope(*this);
  DialogCommandState state = StateOf(GetCropRect(), preview_);
  CommandPort port(*this);
  port.state = &state;
  RunPreviewCommand(site_.Settings(), state, port);
  SetCropRect(state.crop);
  preview_.setZoomDepth(state.zoomDepth);
  UpdateToolbarState();
  UpdateImageSizeReadout();
  Invalidate(FALSE);
}

void CDlgUiMain::OnZoom() {
  CommandScope scope(*this);
  // The preview is kept aside before the zoom scan parks the worker: a pass must not
  // change the session under the copy.
  preview_.ParkWorker();
  DialogCommandState state = StateOf(GetCropRect(), preview_);
  CommandPort port(*this);
  port.state = &state;
  RunZoomCommand(site_.Settings(), state, port);
  SetCropRect(state.crop);
  preview_.setZoomDepth(state.zoomDepth);
  preview_.ResumeWorker();
  UpdateToolbarState();
  UpdateImageSizeReadout();
  Invalidate(FALSE);
}

void CDlgUiMain::OnZoomUndo() {
  CommandScope scope(*this);
  // Taking the kept preview back frees the pixels a pass reads.
  preview_.ParkWorker();
  DialogCommandState state = StateOf(GetCropRect(), preview_);
  CommandPort port(*this);
  port.state = &state;
  RunZoomUndoCommand(site_.Settings(), state, port);
  SetCropRect(state.crop);
  preview_.setZoomDepth(state.zoomDepth);
  preview_.ResumeWorker();
  UpdateToolbarState();
  if (HWND zoom = GetDlgItem(main_ids::kZoom)) PostMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(zoom), TRUE);
  UpdateImageSizeReadout();
  Invalidate(FALSE);
}

void CDlgUiMain::OnClear() {
  preview_.ForgetPreview();
  preview_.RebuildPreviewParameters();
  {
    const ScanParameters& params = preview_.previewParameters();
    auto lock = preview_.LockBitmaps();
    if (params.outWidth > 0 && params.outHeight > 0 &&
        display_.CreateDib(24, params.outHeight, params.outWidth, params.outDpi > 0 ? params.outDpi : 96) == 0) {
      display_.Fill(kUnreadGrey);
    }
  }
  site_.DeletePreviewCache();
  if (ScanSession* session = site_.Session()) PreviewService(session, preview_service::kReset, nullptr, 0);
  preview_.UpdateHistogramDisplay();
  if (HWND panel = panel_.GetSafeHwnd()) {
    if (HWND histogram = ::GetDlgItem(panel, kHistogramControlId)) InvalidateRect(histogram, nullptr, FALSE);
  }
  UpdateToolbarState();
  Invalidate(FALSE);
}

void CDlgUiMain::OnHelp() {
  const std::string file = site_.HelpFilePath();
  if (file.empty()) return;
  CommandScope scope(*this);
  tanz::CallHtmlHelp(GetSafeHwnd(), file.c_str(), kHelpDisplayTopic, 0);
}

void CDlgUiMain::OnAbout() {
  CommandScope scope(*this);
  site_.ShowAbout(GetSafeHwnd());
}

}  // namespace tanzelot
