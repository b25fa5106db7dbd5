#pragma once
// The shapes the custom controls draw: anti-aliased through GDI+ when the holder has it
// started, else with GDI. The holder is not started when the library is missing, when
// its start-up failed, or when the host is one for which GDI+ is never started; in each
// case the controls still show their triangles and curve.
#include <windows.h>

#include "scanner/tanzelot/ui/gdiplus/my_gdiplus_win.h"

namespace tanzelot {

// A triangle handle: the geometry of CMyGdiplus::FillTriangle.
void DrawHandleTriangle(CMyGdiplus& gdiplus, HDC dc, COLORREF colour, int x, int top, int height);

// A black line through `count` points.
void DrawCurvePolyline(CMyGdiplus& gdiplus, const POINT* points, HDC dc, int count);

}  // namespace tanzelot
