#pragma once
// CMyToneCurve: the tone curve editor window of the adjustment panel. It shows the
// curve the scan pipeline will apply and lets the user move its points with the mouse
// and the arrow keys; every change is posted to the parent as message 2025 (wParam 0
// point or selection changed, 1 point dragged, 3 drag ended). The decisions are the
// model's; this class turns messages into them and draws.
#include <windows.h>

#include <vector>

#include "common/framework/wnd.h"
#include "scanner/tanzelot/ui/curve/tone_curve_model.h"

namespace tanzelot {

class CMyGdiplus;

constexpr UINT kCurveNotifyMessage = 2025;

class CMyToneCurve : public tanz::CWnd {
 public:
  // gdiplus: the holder to draw the curve anti-aliased with (null: GDI only).
  explicit CMyToneCurve(CMyGdiplus* gdiplus = nullptr) : gdiplus_(gdiplus) {}

  // WS_CHILD, WS_VISIBLE and WS_TABSTOP at `rect` of the parent's client area.
  bool Create(HWND parent, const RECT& rect, int id);

  bool SetPoints(int count, const CurvePoint* points);
  bool SetPoints(const std::vector<CurvePoint>& points) { return SetPoints(static_cast<int>(points.size()), points.data()); }
  std::vector<CurvePoint> GetPoints() const { return model_.GetPoints(); }
  // Repaints and takes or drops the tab stop (none in value mode).
  void SetMode(int mode);
  void SetValue(int value);
  // The read-out the panel polls: the selected point while focused, else the curve under
  // the cursor, else -1 and -1.
  void GetReadout(int* x, int* y);
  // The fill of the drawing area: button face when themed drawing is on.
  void SetThemed(bool themed) { themed_ = themed; }

  const ToneCurveModel& model() const { return model_; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void SyncSize();
  void Notify(WPARAM code);
  void Paint();
  void EndDrag();

  CMyGdiplus* gdiplus_;
  ToneCurveModel model_;
  bool themed_ = false;
};

}  // namespace tanzelot
