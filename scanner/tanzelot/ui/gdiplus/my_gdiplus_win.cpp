/*
 * Starts and stops GDI+ and draws the controls' triangle and curve with it. Startup obtains the
 * function table and a token; a non-zero `token_` marks the started state in which `api_` may be
 * used, and Shutdown undoes both. A drawing call makes its graphics, brush and pen in scoped
 * owners, skips what could not be created and returns 1 either way.
 */
#include "scanner/tanzelot/ui/gdiplus/my_gdiplus_win.h"

#include <vector>

namespace tanzelot {
namespace {

// Owners of the GDI+ objects one drawing call makes; each is deleted before it returns.
class ScopedGraphics {
 public:
  ScopedGraphics(const GdiplusApi& api, HDC dc) : api_(api) {
    // Null after a failure tells the caller to skip drawing and the destructor to delete nothing.
    if (api_.CreateFromHDC(dc, &graphics_) != 0) graphics_ = nullptr;
  }
  ~ScopedGraphics() {
    if (graphics_ != nullptr) api_.DeleteGraphics(graphics_);
  }
  ScopedGraphics(const ScopedGraphics&) = delete;
  ScopedGraphics& operator=(const ScopedGraphics&) = delete;
  gdiplus::Graphics* get() const { return graphics_; }

 private:
  const GdiplusApi& api_;
  gdiplus::Graphics* graphics_ = nullptr;
};

class ScopedBrush {
 public:
  ScopedBrush(const GdiplusApi& api, gdiplus::Argb colour) : api_(api) {
    if (api_.CreateSolidFill(colour, &brush_) != 0) brush_ = nullptr;
  }
  ~ScopedBrush() {
    if (brush_ != nullptr) api_.DeleteBrush(brush_);
  }
  ScopedBrush(const ScopedBrush&) = delete;
  ScopedBrush& operator=(const ScopedBrush&) = delete;
  gdiplus::Brush* get() const { return brush_; }

 private:
  const GdiplusApi& api_;
  gdiplus::Brush* brush_ = nullptr;
};

class ScopedPen {
 public:
  ScopedPen(const GdiplusApi& api, gdiplus::Argb colour, float width) : api_(api) {
    if (api_.CreatePen1(colour, width, gdiplus::kUnitWorld, &pen_) != 0) pen_ = nullptr;
  }
  ~ScopedPen() {
    if (pen_ != nullptr) api_.DeletePen(pen_);
  }
  ScopedPen(const ScopedPen&) = delete;
  ScopedPen& operator=(const ScopedPen&) = delete;
  gdiplus::Pen* get() const { return pen_; }

 private:
  const GdiplusApi& api_;
  gdiplus::Pen* pen_ = nullptr;
};

}  // namespace

void CMyGdiplus::Startup() {
  // A library missing at the first probe is not looked for again, whereas a failed start-up is
  // retried at the next call.
  if (token_ != 0 || (probed_ && !available_)) return;
  const GdiplusApi* api = library_.Load();
  if (!probed_) {
    probed_ = true;
    available_ = api != nullptr;
  }
  if (api == nullptr) return;
  // Interface version 1 without a debug callback; the background thread is not suppressed, so the
  // output argument may be null.
  const gdiplus::StartupInput input{1, nullptr, FALSE, FALSE};
  ULONG_PTR token = 0;
  // Zero in `token_` stands for not started, so a zero token counts as a failure; Free balances
  // the Load above.
  if (api->Startup(&token, &input, nullptr) != 0 || token == 0) {
    library_.Free();
    return;
  }
  token_ = token;
  api_ = api;
}

void CMyGdiplus::Shutdown() {
  if (token_ == 0) return;
  // Must precede Free, which may unload the code and clear the table that `api_` points to.
  api_->Shutdown(token_);
  token_ = 0;
  api_ = nullptr;
  library_.Free();
}

int CMyGdiplus::FillTriangle(HDC dc, COLORREF colour, int x, int top, int height) {
  if (!started()) return 1;
  const GdiplusApi& api = *api_;
  ScopedGraphics graphics(api, dc);
  if (graphics.get() == nullptr) return 1;
  api.SetSmoothingMode(graphics.get(), gdiplus::kSmoothingModeAntiAlias);
  const int bottom = top + height - 1;
  // The fourth point returns to the apex because DrawLinesI does not close a figure; the fill
  // takes three points and closes it itself.
  const gdiplus::Point outline[4] = {
      {x, top}, {x - height / 2, bottom}, {x + height / 2, bottom}, {x, top}};
  {
    // Pure red, 0x000000FF as a COLORREF, becomes 0xFFFF0000.
    ScopedBrush brush(api, OpaqueArgb(colour));
    if (brush.get() != nullptr) {
      api.FillPolygonI(graphics.get(), brush.get(), outline, 3, gdiplus::kFillModeAlternate);
    }
  }
  ScopedPen pen(api, OpaqueArgb(GetSysColor(COLOR_WINDOWFRAME)), 1.0f);
  if (pen.get() != nullptr) api.DrawLinesI(graphics.get(), pen.get(), outline, 4);
  return 1;
}

int CMyGdiplus::DrawPolyline(const POINT* points, HDC dc, int count) {
  if (!started() || points == nullptr || count < 2) return 1;
  const GdiplusApi& api = *api_;
  std::vector<gdiplus::Point> copy(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) copy[static_cast<size_t>(i)] = {points[i].x, points[i].y};
  ScopedGraphics graphics(api, dc);
  if (graphics.get() == nullptr) return 1;
  api.SetSmoothingMode(graphics.get(), gdiplus::kSmoothingModeAntiAlias);
  ScopedPen pen(api, OpaqueArgb(RGB(0, 0, 0)), 1.2f);
  if (pen.get() != nullptr) api.DrawLinesI(graphics.get(), pen.get(), copy.data(), count);
  return 1;
}

}  // namespace tanzelot
