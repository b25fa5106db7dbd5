/*
 * Turns window messages into calls on the slider model and paints the result. Message handlers
 * that need handle positions first copy the client size into the model, then let it decide, and
 * post a notification to the parent when a drag starts, moves or ends. A drag holds the mouse
 * capture; the several messages that can end it meet in EndDrag, which reports the end once.
 */
#include "scanner/tanzelot/ui/slider/my_triangle_slider_win.h"

#include "common/win/gdi_scope.h"
#include "common/win/unique_handle.h"
#include "scanner/tanzelot/ui/curve/custom_window_class_win.h"
#include "scanner/tanzelot/ui/gdiplus/control_shapes_win.h"
#include "scanner/tanzelot/ui/gdiplus/my_gdiplus_win.h"

namespace tanzelot {
namespace {

// The signed client x of a mouse message (negative while the mouse is captured and left
// of the window).
int MouseX(LPARAM lParam) { return static_cast<short>(LOWORD(lParam)); }

// The GDI triangle: rows of growing width outlined in the window-frame colour and
// filled with the handle's colour inside.
void DrawGdiHandle(HDC dc, int x, int top, int height, COLORREF colour) {
  tanz::UniquePen pen(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWFRAME)));
  tanz::ScopedSelectObject selectPen(dc, pen.get());
  for (int d = 0; d < height; ++d) {
    // The half width grows by one pixel every two rows: rows 0 and 1 are a single pixel, row 9
    // spans x - 4 to x + 4. LineTo leaves out its end point, hence the + 1.
    const int e = d / 2;
    MoveToEx(dc, x - e, top + d, nullptr);
    LineTo(dc, x + e + 1, top + d);
    // The last row keeps the frame colour as the triangle's base; in the rows above, the fill
    // leaves one outline pixel at either end.
    if (d < height - 1 && e > 0) {
      for (int px = x - e + 1; px <= x + e - 1; ++px) SetPixel(dc, px, top + d, colour);
    }
  }
}

}  // namespace

bool CMyTriangleSlider::Create(HWND parent, const RECT& rect, int id, int style) {
  HWND window = CreateCustomControl(parent, rect, id, WS_CHILD | WS_VISIBLE);
  if (window == nullptr) return false;
  // Without the subclass no message would reach this object, so the bare window is destroyed
  // rather than left in the parent.
  if (!SubclassWindow(window)) {
    DestroyWindow(window);
    return false;
  }
  model_.style = style;
  SyncSize();
  return true;
}

// The model knows no window, so its size is refreshed before hit tests, moves and painting. That
// is why no WM_SIZE handling is needed.
void CMyTriangleSlider::SyncSize() {
  const RECT client = GetClientRect();
  model_.SetClientSize(client.right - client.left, client.bottom - client.top);
}

// Posted rather than sent, so the parent's handler does not run inside the slider's own message
// handling. Code 2 from control 1005 gives wParam 0x203ED; the mask keeps the id out of the code's
// half.
void CMyTriangleSlider::Notify(int code) {
  ::PostMessageA(GetParent(), kSliderNotifyMessage,
                 static_cast<WPARAM>((static_cast<unsigned>(code) << 16) | static_cast<unsigned>(GetDlgCtrlID() & 0xFFFF)),
                 reinterpret_cast<LPARAM>(GetSafeHwnd()));
}

void CMyTriangleSlider::EndDrag(bool releaseCapture) {
  // The model clears its drag before anything else happens here. ReleaseCapture below sends
  // WM_CAPTURECHANGED, which enters this method again; that inner call finds no drag and returns,
  // so code 3 is posted once per drag.
  if (!model_.EndDrag()) return;
  Notify(3);
  if (releaseCapture && ::GetCapture() == GetSafeHwnd()) ReleaseCapture();
}

LRESULT CMyTriangleSlider::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      // Claims the background is erased, because Paint covers the whole client area; erasing first
      // would flicker.
      return 1;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_LBUTTONDOWN:
      SyncSize();
      // The capture keeps moves and the button release coming here when the pointer leaves the
      // window during the drag.
      if (model_.Press(MouseX(lParam))) {
        ::SetCapture(GetSafeHwnd());
        Notify(1);
        SetFocus();
      }
      return 0;
    case WM_MOUSEMOVE:
      SyncSize();
      if (model_.MoveTo(MouseX(lParam))) {
        Invalidate(FALSE);
        Notify(2);
      }
      return 0;
    case WM_LBUTTONUP:
      EndDrag(true);
      return 0;
    case WM_KILLFOCUS:
    case WM_CANCELMODE: {
      // For WM_CANCELMODE the default handling releases the capture, so the drag has already ended
      // through WM_CAPTURECHANGED and the next call does nothing. For WM_KILLFOCUS the next call
      // ends the drag itself.
      const LRESULT result = DefWindowProc(message, wParam, lParam);
      EndDrag(true);
      return result;
    }
    case WM_CAPTURECHANGED:
      // The capture is already gone or belongs to another window, so it must not be released here.
      EndDrag(false);
      return DefWindowProc(message, wParam, lParam);
    case WM_SETCURSOR: {
      SyncSize();
      POINT cursor;
      // WM_SETCURSOR carries no coordinates, so the pointer is asked for. Returning TRUE keeps the
      // cursor set here; elsewhere the default handling chooses it.
      if (GetCursorPos(&cursor) && ScreenToClient(GetSafeHwnd(), &cursor) &&
          model_.HitTestHandle(cursor.x) != TriangleSliderModel::kNone) {
        ::SetCursor(LoadCursor(nullptr, IDC_SIZEWE));
        return TRUE;
      }
      return DefWindowProc(message, wParam, lParam);
    }
    default:
      return DefWindowProc(message, wParam, lParam);
  }
}

void CMyTriangleSlider::Paint() {
  PAINTSTRUCT ps;
  HDC screen = BeginPaint(GetSafeHwnd(), &ps);
  SyncSize();
  const RECT client = GetClientRect();
  tanz::UniqueCreatedDc memory(CreateCompatibleDC(screen));
  tanz::UniqueBitmap bitmap(CreateCompatibleBitmap(screen, client.right, client.bottom));
  // If the off-screen bitmap cannot be had, drawing is skipped but EndPaint still runs; without it
  // the area would stay invalid and WM_PAINT would keep coming.
  if (memory && bitmap) {
    HDC dc = memory.get();
    // Declared after the bitmap and the DC, so the selection ends before either of them is
    // destroyed.
    tanz::ScopedSelectObject selectBitmap(dc, bitmap.get());
    tanz::UniqueBrush brush(CreateSolidBrush(background_));
    FillRect(dc, &client, brush.get());
    const int height = model_.height();
    const auto handle = [&](int x, COLORREF colour) {
      if (gdiplus_ != nullptr) {
        DrawHandleTriangle(*gdiplus_, dc, colour, x, 0, height);
      } else {
        DrawGdiHandle(dc, x, 0, height, colour);
      }
    };
    // Where handles overlap, the later one covers the earlier: gamma lies over black, and white
    // over both.
    handle(model_.BlackX(), RGB(0, 0, 0));
    if (model_.style == TriangleSliderModel::kThreeHandles) handle(model_.GammaX(), RGB(0x80, 0x80, 0x80));
    handle(model_.WhiteX(), RGB(0xFF, 0xFF, 0xFF));
    BitBlt(screen, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
  }
  EndPaint(GetSafeHwnd(), &ps);
}

}  // namespace tanzelot
