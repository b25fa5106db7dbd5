#pragma once
// CMyTriangleSlider: the levels slider of the adjustment panel, triangles pointing up
// along a track: black and white, and in the three-handle style a grey gamma handle
// between them. Drags are posted to the parent as message 1127 with wParam
// (code << 16) | control id (1 drag started, 2 handle moved, 3 drag ended) and lParam
// the slider. The decisions are the model's; this class turns messages into them and
// draws.
#include <windows.h>

#include "common/framework/wnd.h"
#include "scanner/tanzelot/ui/slider/triangle_slider_model.h"

namespace tanzelot {

class CMyGdiplus;

constexpr UINT kSliderNotifyMessage = 1127;

class CMyTriangleSlider : public tanz::CWnd {
 public:
  explicit CMyTriangleSlider(CMyGdiplus* gdiplus = nullptr) : gdiplus_(gdiplus) {}

  // WS_CHILD and WS_VISIBLE at `rect` of the parent's client area; `style` 35 gives the
  // gamma handle.
  bool Create(HWND parent, const RECT& rect, int id, int style);

  // The parent reads and writes the levels directly, then repaints.
  TriangleSliderModel& model() { return model_; }
  void SetBackground(COLORREF colour) { background_ = colour; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void SyncSize();
  void Notify(int code);
  void EndDrag(bool releaseCapture);
  void Paint();

  CMyGdiplus* gdiplus_;
  TriangleSliderModel model_;
  COLORREF background_ = GetSysColor(COLOR_BTNFACE);
};

}  // namespace tanzelot
