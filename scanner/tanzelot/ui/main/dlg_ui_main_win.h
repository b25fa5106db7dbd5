#pragma once
// CDlgUiMain: the data source's scan window (template 2000), modeless, made when the
// host enables the source and destroyed when it disables it. Every settings control
// writes its setting at once through the portable rules (control_settings.h); the scan
// parameters are always built from the stored settings. The host's loop hands each
// message to PreTranslateMessage; IsDialogMessage then dispatches the dialog's own
// messages itself, so a command and its modal loops run inside the host's
// MSG_PROCESSEVENT.
//
// The preview pane (CPreviewPane) is a part of this window: the dialog forwards its
// paint, mouse, cursor and timer messages and the pane tools to it, and the pane holds
// the crop rectangle that the commands, the scan parameters and the saved state use.
#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "common/framework/dialog.h"
#include "scanner/tanzelot/engine/uistate/ui_state_host.h"
#include "scanner/tanzelot/ui/adjust/dlg_ui_adjust_win.h"
#include "scanner/tanzelot/ui/combo/ds_combo_box_win.h"
#include "scanner/tanzelot/ui/dib/my_dib_section2_win.h"
#include "scanner/tanzelot/ui/edit/my_edit_win.h"
#include "scanner/tanzelot/ui/main/main_dialog_site_win.h"
#include "scanner/tanzelot/ui/main/main_toolbars_win.h"
#include "scanner/tanzelot/ui/pane/preview_pane_win.h"
#include "scanner/tanzelot/ui/pane/wq_pane_preview_win.h"
#include "scanner/tanzelot/ui/preview/preview_main_view_win.h"
#include "scanner/tanzelot/ui/preview/wq_preview_win.h"

namespace tanzelot {

namespace main_ids {
constexpr UINT kTemplate = 2000;
constexpr UINT kAdjustPanelTemplate = 2004;
constexpr int kPreview = 1000;
constexpr int kZoom = 1001;
constexpr int kClear = 1002;
constexpr int kScan = 1003;
constexpr int kZoomUndo = 1004;
constexpr int kPane = 1005;
constexpr int kMirror = 1007;
constexpr int kReverse = 1006;
constexpr int kHelp = 1009;
constexpr int kAbout = 1010;
constexpr int kAutoCrop = 1011;
constexpr int kDefault = 2002;
constexpr int kDataSize = 2011;
constexpr int kTabs = 2023;
constexpr int kLoad = 2073;
constexpr int kSave = 2074;
constexpr int kOrientationSlot = 2144;
constexpr int kWidth = 2149;
constexpr int kHeight = 2150;
constexpr int kFavouriteName = 2161;
constexpr int kClose = 2162;
constexpr int kIcon = 2014;
constexpr UINT kSelectScannerCommand = 16;
}  // namespace main_ids

class CDlgUiMain : public tanz::CDialog, public PreviewMainView, public UiStateHost, public PaneDialog {
 public:
  // site: not owned, outlives the object.
  explicit CDlgUiMain(MainDialogSite& site);
  ~CDlgUiMain() override;

  // The window for an enable: shown or hidden; false when it could not be made.
  bool CreateForHost(HWND host, bool shown);

  // The host's loop message: Ctrl+Tab on the tab strip, then the dialog's own handling.
  BOOL PreTranslateMessage(MSG* msg) override;

  // Shown again after the transfers; the Scan button gets the focus.
  void Reshow();
  // Whether a command (or one of its modal loops) is running.
  bool commandRunning() const { return commandDepth_ > 0; }

  // Operations of the window, also used by its commands and the pane.
  void UpdateToolbarState() override;
  void UpdateOrientationIcon() override;
  void LoadControlsFromSettings();
  void UpdateAdjustTabs();
  void UpdateImageSizeReadout() override;

  // PaneDialog
  void ShowPaperSize(int32_t documentSize) override { paperSize_.SetCurSelByData(documentSize); }
  bool Zoomed() override { return preview_.zoomDepth() != 0; }
  void ZoomUndo() override { OnZoomUndo(); }

  WqPreview& preview() { return preview_; }
  HWND adjustPanel() const { return panel_.GetSafeHwnd(); }
  CDlgUiAdjust& adjustPanelDialog() { return panel_; }
  int currentTab() const { return currentTab_; }

  // PreviewMainView
  HWND Window() override { return GetSafeHwnd(); }
  RECT ImageRect() override;
  RECT PreviewPaneRect() override { return paneRect_; }
  CropRect GetCropRect() override { return pane_ ? pane_->GetCropRect() : crop_; }
  void SetCropRect(const CropRect& rect) override;
  HWND HistogramParent() override { return panel_.GetSafeHwnd(); }

  // UiStateHost
  bool DialogWindowsExist() const override;
  CropRect GetCropRect() const override { return pane_ ? pane_->GetCropRect() : crop_; }
  PaneSize PreviewPaneSize() const override;
  PreviewArea CurrentPreviewArea() const override;
  bool PreviewPresent() const override { return preview_.previewPresent(); }
  bool PreviewZoomed() const override { return preview_.zoomDepth() != 0; }
  void MarkPreviewPresent() override { preview_.MarkPreviewPresent(); }
  void UpdateHistogramDisplay() override { preview_.UpdateHistogramDisplay(); }

 protected:
  BOOL OnInitDialog() override;
  // Enter never closes the window.
  void OnOK() override {}
  // Escape and the close box ask the host to close the source.
  void OnCancel() override;
  INT_PTR OnDialogMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // Marks a command's run so that the host cannot disable or close the source under it,
  // however deep its modal loops nest.
  class CommandScope {
   public:
    explicit CommandScope(CDlgUiMain& dialog) : dialog_(dialog) {
      if (dialog_.commandDepth_++ == 0) dialog_.site_.CommandRunning(true);
    }
    ~CommandScope() {
      if (--dialog_.commandDepth_ == 0) dialog_.site_.CommandRunning(false);
    }
    CommandScope(const CommandScope&) = delete;
    CommandScope& operator=(const CommandScope&) = delete;

   private:
    CDlgUiMain& dialog_;
  };
  class CommandPort;

  void MapHandlers();
  void SetControlTexts();
  void FillComboBoxes();
  void CreateAdjustPanel();
  // What the adjustment panel takes from this dialog, its preview and its site.
  AdjustPanelHost MakeAdjustHost();
  void ScaleWindow();
  void PlaceWindow();
  void PreparePreview();
  void RestoreState();
  // A settings control changed; the effects are the portable rule's.
  void OnComboChange(int controlId);
  void ApplyEffects(uint32_t effects, int32_t scale);
  void OnAdjustModeRadio();
  void OnRotateBackSide();
  void OnScaleInput(WPARAM wParam);
  void OnTabChanging();
  void OnTabChanged();
  void SelectPage(int page);
  void RequestReprocessNow();
  void OnSystemCommand(WPARAM command);
  void OnDestroy();
  void Paint();
  LRESULT OnToolTipText(NMHDR* header);
  // Commands.
  void OnScan();
  void OnPreview();
  void OnZoom();
  void OnZoomUndo();
  void OnClear();
  void OnHelp();
  void OnAbout();
  int ReportError(int code, UINT style);
  // Favourites.
  void OnSaveFavorite();
  void OnLoadFavorite();
  void ShowLoadedFavorite(const std::string& path);
  void OnDefault();

  MainDialogSite& site_;
  CMyComboBox scanType_;
  CMyComboBox resolution_;
  CMyComboBox rotation_;
  CMyComboBox paperSize_;
  CMyComboBox feeder_;
  CMyComboBox unitBox_;
  CMyEdit scale_;
  CDlgUiAdjust panel_;
  MainToolbars toolbars_;
  CMyDibSection2 orientationIcon_;
  CMyDibSection2 display_;
  WqPreview preview_;
  WqPanePreview panePreview_{&preview_, &display_, [this] { return site_.Session(); }};
  std::unique_ptr<CPreviewPane> pane_;  // while the window exists

  int32_t defaultPaperSize_ = 1;
  int32_t unit_ = 2;
  int currentTab_ = 0;
  bool tabGuard_ = false;  // set by the panel's range message: the next tab change is undone
  RECT paneRect_{};
  RECT orientationRect_{};
  CropRect crop_{};  // without a pane only
  bool gdiplusStarted_ = false;
  bool workerStarted_ = false;
  int commandDepth_ = 0;
};

}  // namespace tanzelot
