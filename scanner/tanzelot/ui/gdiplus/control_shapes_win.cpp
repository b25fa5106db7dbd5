/*
 * Draws each shape through the GDI+ holder when that is started and otherwise with plain GDI,
 * without smoothing. If a GDI pen or brush cannot be made, the fallback draws nothing.
 */
#include "scanner/tanzelot/ui/gdiplus/control_shapes_win.h"

#include "common/win/gdi_scope.h"
#include "common/win/unique_handle.h"

namespace tanzelot {

void DrawHandleTriangle(CMyGdiplus& gdiplus, HDC dc, COLORREF colour, int x, int top, int height) {
  if (gdiplus.started()) {
    gdiplus.FillTriangle(dc, colour, x, top, height);
    return;
  }
  const int bottom = top + height - 1;
  // With x 20, top 10 and height 9 the corners are (20,10), (16,18) and (24,18).
  const POINT corners[3] = {{x, top}, {x - height / 2, bottom}, {x + height / 2, bottom}};
  tanz::UniqueBrush brush(CreateSolidBrush(colour));
  tanz::UniquePen pen(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWFRAME)));
  if (!brush || !pen) return;
  // Declared after the brush and pen so that they are deselected before being deleted.
  tanz::ScopedSelectObject selectBrush(dc, brush.get());
  tanz::ScopedSelectObject selectPen(dc, pen.get());
  Polygon(dc, corners, 3);
}

void DrawCurvePolyline(CMyGdiplus& gdiplus, const POINT* points, HDC dc, int count) {
  if (gdiplus.started()) {
    gdiplus.DrawPolyline(points, dc, count);
    return;
  }
  if (points == nullptr || count < 2) return;
  tanz::UniquePen pen(CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
  if (!pen) return;
  tanz::ScopedSelectObject selectPen(dc, pen.get());
  Polyline(dc, points, count);
}

}  // namespace tanzelot
