#include "scanner/tanzelot/ui/curve/my_tone_curve_win.h"

#include "common/win/gdi_scope.h"
#include "common/win/unique_handle.h"
#include "scanner/tanzelot/ui/curve/custom_window_class_win.h"
#include "scanner/tanzelot/ui/gdiplus/control_shapes_win.h"
#include "scanner/tanzelot/ui/gdiplus/my_gdiplus_win.h"

namespace tanzelot {
namespace {

// Signed client coordinates of a mouse message (negative while the mouse is captured
// and left of or above the window).
int MouseX(LPARAM lParam) { return static_cast<short>(LOWORD(lParam)); }
int MouseY(LPARAM lParam) { return static_cast<short>(HIWORD(lParam)); }

constexpr int kGridValues[] = {64, 128, 192};

CurveKey KeyOf(UINT virtualKey) {
  switch (virtualKey) {
    case VK_LEFT: return CurveKey::kLeft;
    case VK_RIGHT: return CurveKey::kRight;
    case VK_UP: return CurveKey::kUp;
    case VK_DOWN: return CurveKey::kDown;
    case VK_TAB: return CurveKey::kTab;
    default: return CurveKey::kOther;
  }
}

void FillSolid(HDC dc, const RECT& rect, COLORREF colour) {
  tanz::UniqueBrush brush(CreateSolidBrush(colour));
  FillRect(dc, &rect, brush.get());
}

}  // namespace

bool CMyToneCurve::Create(HWND parent, const RECT& rect, int id) {
  HWND window = CreateCustomControl(parent, rect, id, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
  if (window == nullptr) return false;
  if (!SubclassWindow(window)) {
    DestroyWindow(window);
    return false;
  }
  SyncSize();
  return true;
}

bool CMyToneCurve::SetPoints(int count, const CurvePoint* points) {
  if (!model_.SetPoints(count, points)) return false;
  if (GetSafeHwnd()) Invalidate(FALSE);
  return true;
}

void CMyToneCurve::SetMode(int mode) {
  if (!model_.SetMode(mode)) return;
  if (!GetSafeHwnd()) return;
  Invalidate(FALSE);
  if (mode == curve_mode::kValueInput) {
    ModifyStyle(WS_TABSTOP, 0);
  } else {
    ModifyStyle(0, WS_TABSTOP);
  }
}

void CMyToneCurve::SetValue(int value) {
  if (model_.SetValue(value) && GetSafeHwnd()) Invalidate(FALSE);
}

void CMyToneCurve::GetReadout(int* x, int* y) {
  SyncSize();
  POINT cursor;
  const bool known = GetCursorPos(&cursor) && ScreenToClient(GetSafeHwnd(), &cursor);
  model_.Readout(::GetFocus() == GetSafeHwnd(), known, cursor.x, cursor.y, x, y);
}

void CMyToneCurve::SyncSize() {
  const RECT client = GetClientRect();
  model_.SetClientSize(client.right - client.left, client.bottom - client.top);
}

void CMyToneCurve::Notify(WPARAM code) { ::PostMessageA(GetParent(), kCurveNotifyMessage, code, 0); }

void CMyToneCurve::EndDrag() {
  if (!model_.EndDrag()) return;
  Notify(3);
  if (::GetCapture() == GetSafeHwnd()) ReleaseCapture();
}

LRESULT CMyToneCurve::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_LBUTTONDOWN: {
      SyncSize();
      const int x = MouseX(lParam), y = MouseY(lParam);
      if (!model_.Press(x, y)) return 0;
      if (::GetFocus() != GetSafeHwnd()) SetFocus();
      ::SetCursor(LoadCursor(nullptr, IDC_SIZEALL));
      ::SetCapture(GetSafeHwnd());
      Notify(0);
      Invalidate(FALSE);
      if (model_.MoveTo(x, y)) {
        Notify(1);
        Invalidate(FALSE);
      }
      return 0;
    }
    case WM_MOUSEMOVE:
      SyncSize();
      if (model_.MoveTo(MouseX(lParam), MouseY(lParam))) {
        Notify(1);
        Invalidate(FALSE);
      }
      ::SetCursor(LoadCursor(nullptr, model_.dragging() || model_.hover() >= 0 ? IDC_SIZEALL : IDC_ARROW));
      return 0;
    case WM_LBUTTONUP:
      EndDrag();
      return 0;
    case WM_CANCELMODE: {
      const LRESULT result = DefWindowProc(message, wParam, lParam);
      EndDrag();
      return result;
    }
    case WM_CAPTURECHANGED:
      // The capture is gone already: end the drag without releasing it again.
      if (model_.EndDrag()) Notify(3);
      return 0;
    case WM_SETCURSOR:
      ::SetCursor(LoadCursor(nullptr, model_.dragging() || model_.hover() >= 0 ? IDC_SIZEALL : IDC_ARROW));
      return TRUE;
    case WM_GETDLGCODE:
      return DefWindowProc(message, wParam, lParam) | DLGC_WANTARROWS | DLGC_WANTTAB;
    case WM_KEYDOWN: {
      const bool ctrl = GetKeyState(VK_CONTROL) < 0;
      const bool shift = GetKeyState(VK_SHIFT) < 0;
      switch (model_.Key(KeyOf(static_cast<UINT>(wParam)), ctrl, shift)) {
        case CurveKeyAction::kChanged:
          Notify(0);
          Invalidate(FALSE);
          return 0;
        case CurveKeyAction::kNextControl:
          ::PostMessageA(GetParent(), WM_NEXTDLGCTL, 0, 0);
          return 0;
        case CurveKeyAction::kPreviousControl:
          ::PostMessageA(GetParent(), WM_NEXTDLGCTL, 1, 0);
          return 0;
        case CurveKeyAction::kNone:
          return 0;
        case CurveKeyAction::kDefault:
          break;
      }
      return DefWindowProc(message, wParam, lParam);
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      Invalidate(FALSE);
      return DefWindowProc(message, wParam, lParam);
    default:
      return DefWindowProc(message, wParam, lParam);
  }
}

void CMyToneCurve::Paint() {
  PAINTSTRUCT ps;
  HDC screen = BeginPaint(GetSafeHwnd(), &ps);
  SyncSize();
  const RECT client = GetClientRect();
  const int width = client.right, height = client.bottom;
  tanz::UniqueCreatedDc memory(CreateCompatibleDC(screen));
  tanz::UniqueBitmap bitmap(CreateCompatibleBitmap(screen, width, height));
  if (memory && bitmap) {
    HDC dc = memory.get();
    tanz::ScopedSelectObject selectBitmap(dc, bitmap.get());
    // Sunken edge, black frame, then the drawing area's fill.
    FillSolid(dc, client, GetSysColor(COLOR_BTNHIGHLIGHT));
    FillSolid(dc, RECT{0, 0, width - 1, height - 1}, GetSysColor(COLOR_BTNSHADOW));
    FillSolid(dc, RECT{1, 1, width - 1, height - 1}, RGB(0, 0, 0));
    FillSolid(dc, RECT{2, 2, width - 2, height - 2}, GetSysColor(themed_ ? COLOR_BTNFACE : COLOR_BTNHIGHLIGHT));
    const int left = model_.innerLeft(), top = model_.innerTop();
    const int w = model_.innerWidth(), h = model_.innerHeight();
    for (int k : kGridValues) {
      const int gy = top + (h * k - k) / 255;
      for (int x = 2; x < width - 2; x += 2) SetPixel(dc, x, gy, RGB(0, 0, 0));
      const int gx = left + (w * k - k) / 255;
      for (int y = 2; y < height - 2; y += 2) SetPixel(dc, gx, y, RGB(0, 0, 0));
    }
    const std::vector<PixelPoint> vertices = model_.CurveVertices();
    if (!vertices.empty()) {
      std::vector<POINT> points;
      points.reserve(vertices.size());
      for (const PixelPoint& v : vertices) points.push_back({v.x, v.y});
      if (gdiplus_ != nullptr) {
        DrawCurvePolyline(*gdiplus_, points.data(), dc, static_cast<int>(points.size()));
      } else {
        Polyline(dc, points.data(), static_cast<int>(points.size()));
      }
      SetPixel(dc, points.back().x, points.back().y, RGB(0, 0, 0));
    }
    if (model_.mode() != curve_mode::kValueInput) {
      const bool focused = ::GetFocus() == GetSafeHwnd();
      for (int i = 0; i < model_.count(); ++i) {
        const PixelPoint at = model_.PointPixel(model_.point(i));
        const RECT square{at.x - 2, at.y - 2, at.x + 3, at.y + 3};
        if (focused && i == model_.selected()) {
          FillSolid(dc, square, RGB(0, 0, 0));
        } else {
          tanz::UniqueBrush brush(CreateSolidBrush(RGB(0, 0, 0)));
          FrameRect(dc, &square, brush.get());
        }
      }
    }
    BitBlt(screen, 0, 0, width, height, dc, 0, 0, SRCCOPY);
  }
  EndPaint(GetSafeHwnd(), &ps);
}

}  // namespace tanzelot
