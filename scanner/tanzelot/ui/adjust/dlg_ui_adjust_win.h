#pragma once
// CDlgUiAdjust: the image adjustment panel (template 2004), a modeless child of the
// main scan dialog. Its six pages lie one below the other in the template; SelectPage
// scrolls the chosen page's anchor to the top-left corner and hides and disables what
// is outside. Every change is written to the settings at once and, where it changes the
// picture, a re-processing of the preview is requested.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "common/framework/dialog.h"
#include "scanner/tanzelot/engine/settings/settings_backend.h"
#include "scanner/tanzelot/ui/combo/ds_combo_box_win.h"
#include "scanner/tanzelot/ui/curve/my_tone_curve_win.h"
#include "scanner/tanzelot/ui/edit/my_edit_win.h"
#include "scanner/tanzelot/ui/slider/my_triangle_slider_win.h"

namespace tanzelot {

class CMyGdiplus;

// What the panel takes from the data source around it.
struct AdjustPanelHost {
  SettingsBackend* settings = nullptr;
  CMyGdiplus* gdiplus = nullptr;
  // The preview's re-processing request (start at once).
  std::function<void()> requestReprocess;
  // The preview's 256 histogram bars, or null without a preview.
  std::function<const uint8_t*()> histogram;
  // The owner and caption of the range message boxes.
  HWND messageOwner = nullptr;
  std::string caption;
  // A range message was shown: the dialog keeps its tab through the tab change the
  // message's focus move may have broken off.
  std::function<void()> rangeMessageShown;
  bool themed = false;
  // The main dialog's scale ratio: positions and sizes of the panel and its children.
  double scaleRatio = 1.0;
};

class CDlgUiAdjust : public tanz::CDialog {
 public:
  explicit CDlgUiAdjust(AdjustPanelHost host);

  void SelectPage(int page);
  void RefreshFromSettings();
  void ResetControl(int id);
  void ResetPage(int page);
  // The read-out timer ticks only while the panel can be seen (the owner knows when).
  void RunReadoutTimer(bool run);
  // Themed drawing on: tab-page backgrounds behind the controls, white slider tracks
  // and button-face fills; off: the classic colours. Repaints what is shown.
  void SetThemed(bool themed);

  int currentPage() const { return page_; }
  CMyToneCurve& curve() { return curve_; }
  CMyTriangleSlider& inputLevels() { return input_; }
  CMyTriangleSlider& outputLevels() { return output_; }

  // Enter on the Default button resets the page before the dialog handles the key.
  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  BOOL OnInitDialog() override;
  INT_PTR OnDialogMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  int ReadInt(const char* name, int fallback);
  void WriteInt(const char* name, int value);
  void SetTextIfChanged(int id, const std::string& text);
  void Reprocess();
  void OnHScroll(HWND slider);
  void OnEditNotify(int id, int code);
  bool CommitTableEdit(int id, int code);
  bool CommitLevelsEdit(int id, int code);
  bool CommitGammaEdit(int code);
  void ShowRangeMessage(const std::string& suffix, int editId);
  void CommitLevels(int id);
  void LoadLevelsFromSettings();
  void OnCurveModeChange();
  void SaveCurvePoints();
  void OnBalanceRange();
  void ShowBalanceRange(int range);
  void ApplyGroupRules();
  void ShowCurveValueControls(int mode);
  void OnTimer();
  void DrawItem(const DRAWITEMSTRUCT* item);
  void InvalidateSwatches();
  void ScrollChildren(int dx, int dy);
  void Scale(double ratio);

  AdjustPanelHost host_;
  CMyToneCurve curve_;
  CMyTriangleSlider input_;
  CMyTriangleSlider output_;
  CMyComboBox curveMode_;
  CMyComboBox descreen_;
  CMyEdit edits_[24];
  int editIds_[24] = {};
  int editCount_ = 0;
  POINT defaultOffset_{};
  int page_ = -1;
  POINT scroll_{};
};

}  // namespace tanzelot
