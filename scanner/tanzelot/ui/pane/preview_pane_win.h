#pragma once
// CPreviewPane: the preview pane of the main scan dialog as a window part. The dialog
// owns one, forwards its paint, mouse, cursor and timer messages to it and calls its
// tools; the pane paints the preview into its image rectangle with the crop frame, the
// marching ants and the rulers, edits the crop with the mouse and shows the colour under
// the cursor. Everything runs on the dialog's thread; the preview's bitmaps are read
// only under the preview's lock, and no window is told anything while it is held.
#include <windows.h>

#include <cstdint>

#include "common/win/unique_handle.h"
#include "scanner/tanzelot/engine/settings/settings_backend.h"
#include "scanner/tanzelot/engine/uistate/crop_rect.h"
#include "scanner/tanzelot/ui/pane/ant_strips_win.h"
#include "scanner/tanzelot/ui/pane/crop_drag.h"
#include "scanner/tanzelot/ui/pane/pane_layout.h"
#include "scanner/tanzelot/ui/pane/pane_preview_win.h"

namespace tanzelot {

// Ids of the dialog's colour read-out edits: red, green, blue before the adjustments,
// then after.
constexpr int kReadoutBeforeRed = 2067;
constexpr int kReadoutAfterRed = 2070;
constexpr int kReadoutCount = 6;

class CPreviewPane {
 public:
  // The pane's timer on the dialog: the ants and the read-out's clearing.
  static constexpr UINT_PTR kTimerId = 10;
  static constexpr UINT kTimerPeriodMs = 10;

  // None of these is owned; all outlive the pane.
  CPreviewPane(HWND dialog, SettingsBackend* settings, PanePreview* preview, PaneDialog* owner);
  ~CPreviewPane();
  CPreviewPane(const CPreviewPane&) = delete;
  CPreviewPane& operator=(const CPreviewPane&) = delete;

  // At window start: the pane's rectangle (the placeholder's, client pixels), the font
  // the rulers copy, and the pane colour. Makes the ant strips and starts the timer.
  void Start(const RECT& pane, HFONT dialogFont, COLORREF paneColour);
  // At window end, before the dialog is destroyed.
  void Stop();

  void SetPaneColour(COLORREF colour) { paneColour_ = colour; }
  // "Unit": rulers for centimetres (2) and inches (3).
  void SetUnit(int32_t unit) { unit_ = unit; }

  RECT PaneRect() const { return ToRect(pane_); }
  RECT ImageRect() const { return ToRect(image_); }
  SIZE RulerSize() const { return SIZE{rulerWidth_, rulerHeight_}; }

  const CropRect& GetCropRect() const { return crop_; }
  // Stores a crop, its right and bottom cut to the area; the image is repainted.
  void SetCropRect(const CropRect& crop);
  // Recomputes the frame and its handles from the crop; with `readout` also the image
  // size read-out.
  void UpdateCropFrameGeometry(bool readout);
  // The handle (0-9) under a client point, 10 for none.
  int HitTestCropFrame(POINT point) const;
  int dragState() const { return drag_.state; }

  // WM_PAINT: steps up to the pane's inside, with what it drew excluded from `dc`; the
  // dialog then fills the rest of its client area.
  void Paint(HDC dc, const RECT& update);
  // Mouse, cursor, capture and timer messages. True when the pane used the message
  // and the dialog's default handling must not run; *result is then the answer.
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

  // The paper-size box chose `documentSize`.
  void OnPaperSizeChosen(int32_t documentSize);
  // Tools 1011, 1007 and 1006.
  void AutoCrop();
  void Mirror();
  void ColourReverse();

 private:
  static RECT ToRect(const PixelRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

  int32_t ReadSetting(const char* name, int32_t fallback) const;
  PaneArea Area() const;
  CropPane MakeCropPane() const;
  // Lays the display bitmap out in the pane (under the preview's lock).
  void Relayout();
  void DrawAnts(HDC dc, const PixelRect& frame, bool force);
  void PaintImage(HDC dc);
  void PaintRulers(HDC dc);
  void InvalidateImage();
  void InvalidateFrame();

  void OnButtonDown(POINT point);
  bool OnMouseMove(POINT point);
  void OnButtonUp();
  void OnDoubleClick(POINT point);
  bool OnSetCursor(HWND window, UINT hitTest);
  void OnTimer();
  void ShowReadout(POINT point);
  void ClearReadout();
  void SetReadoutText(int id, const char* text);

  HWND dialog_;
  SettingsBackend* settings_;
  PanePreview* preview_;
  PaneDialog* owner_;

  PixelRect pane_;
  PixelRect image_;                 // P; empty while nothing is shown
  PaneLayout layout_;
  bool laidOut_ = false;
  CropFrameGeometry geometry_;
  CropRect crop_;
  CropDrag drag_;
  int32_t antPhase_ = -1;
  AntStrips ants_;
  tanz::UniqueFont rulerFont_;
  int32_t rulerWidth_ = 28;
  int32_t rulerHeight_ = 23;
  int32_t unit_ = kUnitCentimetres;
  COLORREF paneColour_ = 0;
  bool timerRunning_ = false;
  bool readoutShown_ = true;  // the texts may hold something until first cleared
};

}  // namespace tanzelot
