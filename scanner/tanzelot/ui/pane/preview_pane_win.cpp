/*
 * Ties painting, mouse editing and the tools together around three pieces of state: crop_ in
 * millimetres of the preview's area, image_ as the client rectangle the preview fills, and
 * geometry_, the frame derived from both. Relayout sets image_ from the display bitmap's size; a
 * change of crop_ has to be followed by UpdateCropFrameGeometry, or hit tests and ants would still
 * use the old frame. Button down arms drag_, mouse moves edit crop_ through it, and button up or a
 * lost capture ends it. Crop changes reach the screen by invalidation and Paint, while the timer
 * draws the idle ants straight to the window.
 */
#include "scanner/tanzelot/ui/pane/preview_pane_win.h"

#include <windowsx.h>

#include <cstdio>

#include "common/win/gdi_scope.h"
#include "scanner/tanzelot/ui/pane/colour_readout.h"
#include "scanner/tanzelot/ui/pane/crop_geometry.h"
#include "scanner/tanzelot/ui/pane/marching_ants.h"
#include "scanner/tanzelot/ui/pane/ruler_painter_win.h"
#include "scanner/tanzelot/ui/pane/ruler_scale.h"

namespace tanzelot {
namespace {

constexpr int32_t kRulerPadding = 10;  // around the text "140" in the ruler font

// Rectangles that only share an edge do not meet, and neither does an empty one, since
// IntersectRect returns FALSE for both.
bool Meets(const RECT& a, const PixelRect& b) {
  RECT out;
  const RECT r{b.left, b.top, b.right, b.bottom};
  return IntersectRect(&out, &a, &r) != FALSE;
}

bool Inside(const RECT& a, const PixelRect& b) {
  return a.left >= b.left && a.top >= b.top && a.right <= b.right && a.bottom <= b.bottom;
}

void FillWith(HDC dc, const PixelRect& r, COLORREF colour) {
  tanz::UniqueBrush brush(CreateSolidBrush(colour));
  const RECT rect{r.left, r.top, r.right, r.bottom};
  if (brush) FillRect(dc, &rect, brush.get());
}

void FrameWith(HDC dc, const PixelRect& r, COLORREF colour) {
  tanz::UniqueBrush brush(CreateSolidBrush(colour));
  const RECT rect{r.left, r.top, r.right, r.bottom};
  if (brush) FrameRect(dc, &rect, brush.get());
}

// A sunken edge: shadow along the top and left, highlight along the bottom and right.
void SunkenEdge(HDC dc, const PixelRect& r) {
  if (r.IsEmpty()) return;
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
  FillWith(dc, PixelRect{r.left, r.top, r.right, r.top + 1}, shadow);
  FillWith(dc, PixelRect{r.left, r.top, r.left + 1, r.bottom}, shadow);
  // Drawn after the shadows, so the bottom-left pixel ends up light; the right line starts one row
  // down, which leaves the top-right pixel dark.
  FillWith(dc, PixelRect{r.left, r.bottom - 1, r.right, r.bottom}, light);
  FillWith(dc, PixelRect{r.right - 1, r.top + 1, r.right, r.bottom}, light);
}

// A negative `by` shrinks the rectangle, which is how Paint steps inward past the pane's border
// lines.
PixelRect Inflated(const PixelRect& r, int32_t by) {
  return PixelRect{r.left - by, r.top - by, r.right + by, r.bottom + by};
}

PixelRect Moved(const PixelRect& r, int32_t dx, int32_t dy) {
  return PixelRect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// Null means the pane has no cursor of its own for this spot, and OnSetCursor then leaves the
// message to the dialog.
LPCSTR CursorOf(int handle) {
  switch (handle) {
    case kHandleTopLeft:
    case kHandleBottomRight: return IDC_SIZENWSE;
    case kHandleTopRight:
    case kHandleBottomLeft: return IDC_SIZENESW;
    case kHandleTopEdge:
    case kHandleBottomEdge: return IDC_SIZENS;
    case kHandleLeftEdge:
    case kHandleRightEdge: return IDC_SIZEWE;
    case kHandleFrame: return IDC_SIZEALL;
    case kHandleImage: return IDC_CROSS;
    default: return nullptr;
  }
}

// The signed macros matter during a drag: with the mouse captured, points left of or above the
// client area are negative, and LOWORD would turn them into large positive numbers.
POINT PointOf(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

}  // namespace

CPreviewPane::CPreviewPane(HWND dialog, SettingsBackend* settings, PanePreview* preview, PaneDialog* owner)
    : dialog_(dialog), settings_(settings), preview_(preview), owner_(owner) {}

CPreviewPane::~CPreviewPane() { Stop(); }

void CPreviewPane::Start(const RECT& pane, HFONT dialogFont, COLORREF paneColour) {
  pane_ = PixelRect{pane.left, pane.top, pane.right, pane.bottom};
  paneColour_ = paneColour;
  LOGFONTA font{};
  // The font is copied so that the pane owns its own; if that fails, the default ruler sizes stay
  // in force and PaintRulers draws nothing.
  if (dialogFont != nullptr && GetObjectA(dialogFont, sizeof font, &font) == sizeof font) {
    rulerFont_.reset(CreateFontIndirectA(&font));
  }
  if (rulerFont_) {
    tanz::WindowDc dc(dialog_);
    if (dc) {
      tanz::ScopedSelectObject select(dc.get(), rulerFont_.get());
      SIZE size{};
      if (GetTextExtentPoint32A(dc.get(), "140", 3, &size)) {
        rulerWidth_ = size.cx + kRulerPadding;
        rulerHeight_ = size.cy + kRulerPadding;
      }
    }
  }
  ants_.Make(pane_.Width(), pane_.Height());
  // Without a callback the ticks arrive as WM_TIMER at the dialog, which has to pass them to
  // HandleMessage.
  timerRunning_ = SetTimer(dialog_, kTimerId, kTimerPeriodMs, nullptr) != 0;
  Relayout();
}

void CPreviewPane::Stop() {
  if (timerRunning_) KillTimer(dialog_, kTimerId);
  timerRunning_ = false;
  if (drag_.Active()) {
    // Set to idle before the release, because ReleaseCapture sends WM_CAPTURECHANGED and
    // OnButtonUp would otherwise end the drag and touch the dialog during shutdown. The crop stays
    // as the last mouse move left it.
    drag_.state = -1;
    if (GetCapture() == dialog_) ReleaseCapture();
  }
}

int32_t CPreviewPane::ReadSetting(const char* name, int32_t fallback) const {
  // Starts as the fallback so that a pane without a settings store still gets a defined value.
  int32_t value = fallback;
  if (settings_ != nullptr) settings_->ReadDword(name, fallback, &value);
  return value;
}

PaneArea CPreviewPane::Area() const { return PaneAreaOf(preview_->Parameters()); }

CropPane CPreviewPane::MakeCropPane() const {
  CropPane pane;
  pane.area = Area();
  pane.image = image_;
  pane.geometry = geometry_;
  pane.customSize = ReadSetting("DocumentSize", 0) == 0;
  return pane;
}

void CPreviewPane::Relayout() {
  int32_t width = 0, height = 0;
  {
    // The lock covers only the copying of the two sizes; layout and geometry work on the copies.
    // With no pixels both stay 0, the layout fails and image_ becomes empty.
    auto lock = preview_->LockBitmaps();
    const CMyDibSection2& display = preview_->Display();
    if (display.pixels() != nullptr) {
      width = display.width();
      height = display.height();
    }
  }
  laidOut_ = ComputePaneLayout(pane_, unit_, rulerWidth_, rulerHeight_, width, height, &layout_);
  image_ = laidOut_ ? layout_.image : PixelRect{};
  // No read-out update here: Paint calls this on each pass, and a new layout does not change the
  // crop.
  UpdateCropFrameGeometry(false);
}

void CPreviewPane::UpdateCropFrameGeometry(bool readout) {
  geometry_ = ComputeCropFrameGeometry(crop_, Area(), image_);
  if (readout && owner_ != nullptr) owner_->UpdateImageSizeReadout();
}

void CPreviewPane::SetCropRect(const CropRect& crop) {
  crop_ = ClampCropToArea(crop, Area());
  UpdateCropFrameGeometry(true);
  InvalidateImage();
}

int CPreviewPane::HitTestCropFrame(POINT point) const {
  // The qualification is needed because the member of the same name hides the free function.
  return tanzelot::HitTestCropFrame(drag_, MakeCropPane(), crop_, point.x, point.y);
}

void CPreviewPane::InvalidateImage() {
  if (image_.IsEmpty()) return;
  const RECT rect = ToRect(image_);
  InvalidateRect(dialog_, &rect, FALSE);
}

void CPreviewPane::InvalidateFrame() {
  if (!geometry_.present) return;
  // geometry_.frame is relative to the image's corner, so it is moved to client coordinates first:
  // a frame at (10, 20) in an image at (41, 38) is invalidated from (50, 57), one pixel further
  // out.
  const RECT rect = ToRect(Inflated(Moved(geometry_.frame, image_.left, image_.top), 1));
  InvalidateRect(dialog_, &rect, FALSE);
}

// ---- painting -----------------------------------------------------------------------

void CPreviewPane::DrawAnts(HDC dc, const PixelRect& frame, bool force) {
  AntOffsets offsets;
  // The timer asks far more often than the 60 ms a phase lasts, so an unforced call usually stops
  // here with the ants already on screen.
  if (!ComputeMarchingAnts(drag_.state, GetTickCount(), force, &antPhase_, frame, &offsets)) return;
  ants_.Draw(dc, frame, offsets);
}

void CPreviewPane::Paint(HDC dc, const RECT& update) {
  // Done before anything is drawn, because the bitmap's size or the unit may have changed since
  // the last paint.
  Relayout();
  if (!Meets(update, pane_)) return;
  SunkenEdge(dc, pane_);
  FrameWith(dc, Inflated(pane_, -1), GetSysColor(COLOR_3DDKSHADOW));
  if (laidOut_) {
    FrameWith(dc, layout_.fitted, GetSysColor(COLOR_3DDKSHADOW));
    PaintImage(dc);
    // Takes the image and its border out of the clip so that the background fill below cannot
    // overwrite them. DrawRuler does the same for each ruler.
    ExcludeClipRect(dc, layout_.fitted.left, layout_.fitted.top, layout_.fitted.right, layout_.fitted.bottom);
    // An update wholly inside the image cannot touch the rulers, which lie above and to the left
    // of it, so their redrawing is saved.
    if (!Inside(update, image_)) PaintRulers(dc);
  }
  // Two pixels in, past the sunken edge and the dark frame. The fill reaches only what image and
  // rulers left in the clip; then the whole inside is excluded, so the dialog's own fill does not
  // cover it.
  const PixelRect inside = Inflated(pane_, -2);
  FillWith(dc, inside, paneColour_);
  ExcludeClipRect(dc, inside.left, inside.top, inside.right, inside.bottom);
}

void CPreviewPane::PaintImage(HDC dc) {
  const int32_t w = image_.Width(), h = image_.Height();
  // Image and ants are put together off screen and copied in one step, so the image never shows
  // without its frame and does not flicker.
  tanz::UniqueCreatedDc memory(CreateCompatibleDC(dc));
  tanz::UniqueBitmap bitmap(CreateCompatibleBitmap(dc, w, h));
  if (!memory || !bitmap) return;
  // Declared after the bitmap and the DC, so its scope ends before either is released.
  tanz::ScopedSelectObject select(memory.get(), bitmap.get());
  SetStretchBltMode(memory.get(), COLORONCOLOR);
  {
    auto lock = preview_->LockBitmaps();
    const CMyDibSection2& display = preview_->Display();
    if (display.pixels() != nullptr) display.Draw(memory.get(), w, h, display.width(), display.height());
  }
  // The frame needs no shift here, as the memory bitmap's origin is the image's corner. Drawing is
  // forced because the fresh bitmap holds no ants, even if the phase has not changed.
  if (geometry_.present) DrawAnts(memory.get(), geometry_.frame, true);
  BitBlt(dc, image_.left, image_.top, w, h, memory.get(), 0, 0, SRCCOPY);
}

void CPreviewPane::PaintRulers(HDC dc) {
  if (unit_ != kUnitCentimetres && unit_ != kUnitInches) return;
  const PaneArea area = Area();
  if (!area.Usable() || !rulerFont_) return;
  const int32_t scale = ReadSetting("Scale", 100);
  const double horizontalLength = RulerLength(area.width, unit_, scale);
  const double verticalLength = RulerLength(area.height, unit_, scale);
  RulerScale steps;
  // The steps are chosen from the vertical ruler alone and used for both, so the two rulers carry
  // the same divisions.
  if (!ComputeRulerScale(verticalLength, image_.Height(), MinimumLabelDistance(dc, rulerFont_.get()), &steps)) return;
  const RulerStyle style{rulerFont_.get(), paneColour_};
  RulerMarks marks;
  if (BuildRulerMarks(horizontalLength, image_.Width(), steps, &marks)) {
    DrawRuler(dc, layout_.horizontalRuler, kRulerHorizontal, marks, style);
  }
  if (BuildRulerMarks(verticalLength, image_.Height(), steps, &marks)) {
    DrawRuler(dc, layout_.verticalRuler, kRulerVertical, marks, style);
  }
}

// ---- messages -----------------------------------------------------------------------

bool CPreviewPane::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  *result = 0;
  // Mouse and capture messages are acted on but still return false, so the dialog's own handling
  // runs too; only the pane's timer and a cursor it has set count as used.
  switch (message) {
    case WM_TIMER:
      if (wParam != kTimerId) return false;
      OnTimer();
      return true;
    case WM_LBUTTONDOWN: OnButtonDown(PointOf(lParam)); return false;
    case WM_MOUSEMOVE: OnMouseMove(PointOf(lParam)); return false;
    case WM_LBUTTONUP: OnButtonUp(); return false;
    // A capture taken away ends the drag like a button release; otherwise drag_ would stay active
    // and follow the mouse with no button down.
    case WM_CANCELMODE:
    case WM_CAPTURECHANGED: OnButtonUp(); return false;
    case WM_LBUTTONDBLCLK: OnDoubleClick(PointOf(lParam)); return false;
    case WM_SETCURSOR:
      if (!OnSetCursor(reinterpret_cast<HWND>(wParam), LOWORD(lParam))) return false;
      *result = TRUE;
      return true;
    default: return false;
  }
}

void CPreviewPane::OnButtonDown(POINT point) {
  const int handle = HitTestCropFrame(point);
  if (!BeginCropDrag(&drag_, handle, MakeCropPane(), point.x, point.y)) return;
  // With the capture, moves and the button release still arrive when the mouse leaves the window.
  SetCapture(dialog_);
}

bool CPreviewPane::OnMouseMove(POINT point) {
  // Comes before the drag test so that the colours follow the cursor with or without a drag.
  ShowReadout(point);
  if (!drag_.Active()) return false;
  // The old frame has to be taken before geometry_ is recomputed below: its area must be repainted
  // too, or its ants would stay on the image.
  const PixelRect before = geometry_.present ? Inflated(Moved(geometry_.frame, image_.left, image_.top), 1) : PixelRect{};
  if (!MoveCropDrag(&drag_, &crop_, MakeCropPane(), point.x, point.y)) return false;
  if (!before.IsEmpty()) {
    const RECT old = ToRect(before);
    InvalidateRect(dialog_, &old, FALSE);
  }
  UpdateCropFrameGeometry(true);
  InvalidateFrame();
  return true;
}

void CPreviewPane::OnButtonUp() {
  if (!drag_.Active()) return;
  // The state is idle before the capture goes: releasing it sends WM_CAPTURECHANGED here.
  EndCropDrag(&drag_, &crop_, Area());
  // After WM_CAPTURECHANGED another window may already hold the capture, so it is given up only
  // while the dialog still has it.
  if (GetCapture() == dialog_) ReleaseCapture();
  InvalidateImage();
  UpdateCropFrameGeometry(true);
}

void CPreviewPane::OnDoubleClick(POINT point) {
  const PaneArea area = Area();
  if (!DoubleClickSelectsWholeArea(MakeCropPane(), point.x, point.y)) return;
  SetCropRect(CropRect{0.0, 0.0, area.width, area.height});
}

bool CPreviewPane::OnSetCursor(HWND window, UINT hitTest) {
  // Cursors over child controls and over the window's borders or caption are left to the default
  // handling.
  if (window != dialog_ || hitTest != HTCLIENT) return false;
  POINT point{};
  if (!GetCursorPos(&point) || !ScreenToClient(dialog_, &point)) return false;
  const LPCSTR cursor = CursorOf(HitTestCropFrame(point));
  if (cursor == nullptr) return false;
  // System cursors loaded with a null instance are shared and must not be destroyed.
  SetCursor(LoadCursorA(nullptr, cursor));
  return true;
}

void CPreviewPane::OnTimer() {
  // During a drag the ants are drawn by the repaints that mouse moves cause, so the timer leaves
  // them alone.
  if (!drag_.Active() && geometry_.present) {
    tanz::WindowDc dc(dialog_);
    if (dc) DrawAnts(dc.get(), Moved(geometry_.frame, image_.left, image_.top), false);
  }
  POINT point{};
  // The position is asked for here because a mouse that has left the window sends it no more
  // moves, and the last colours would stay in the read-out.
  const bool overImage = GetCursorPos(&point) && ScreenToClient(dialog_, &point) && image_.Contains(point.x, point.y);
  if (!preview_->Present() || !overImage) ClearReadout();
}

// ---- colour read-out ----------------------------------------------------------------

void CPreviewPane::SetReadoutText(int id, const char* text) {
  if (HWND edit = GetDlgItem(dialog_, id)) SetWindowTextA(edit, text);
}

void CPreviewPane::ClearReadout() {
  // The timer gets here on each tick while the cursor is off the image; the flag keeps it from
  // rewriting empty texts every time.
  if (!readoutShown_) return;
  // Relies on the six ids being consecutive: 2067 to 2069 hold the colours before the adjustments,
  // 2070 to 2072 those after.
  for (int i = 0; i < kReadoutCount; ++i) SetReadoutText(kReadoutBeforeRed + i, "");
  readoutShown_ = false;
}

void CPreviewPane::ShowReadout(POINT point) {
  if (!preview_->Present() || !image_.Contains(point.x, point.y)) return;
  const ScanParameters& params = preview_->Parameters();
  int32_t px = 0, py = 0;
  bool after = false;
  uint8_t shown[3] = {};
  {
    // A pass may have remade the image at another size than the parameters say: the
    // pixel is bounded by the image as it is now, and read before the lock goes.
    auto lock = preview_->LockBitmaps();
    const CMyDibSection2& image = preview_->Image();
    // The three-byte copy below needs 24-bit pixels; at any other depth `after` stays false and
    // all six texts are emptied.
    const bool rgb24 = image.pixels() != nullptr && image.bits() == 24;
    after = rgb24 && PreviewPixelUnder(point.x, point.y, image_, params.outWidth, params.outHeight, image.width(),
                                       image.height(), &px, &py);
    if (after) {
      const uint8_t* pixel = image.LineAddress(py, px);
      for (int c = 0; c < 3; ++c) shown[c] = pixel[c];
    }
  }
  int32_t before[3] = {};
  // Asked only once px and py are known to be valid, and after the bitmap lock has been released,
  // as are the window texts below.
  const bool haveBefore = after && preview_->ColourBefore(px, py, before);
  char text[16];
  for (int c = 0; c < 3; ++c) {
    std::snprintf(text, sizeof text, "%i", static_cast<int>(before[c]));
    SetReadoutText(kReadoutBeforeRed + c, haveBefore ? text : "");
    std::snprintf(text, sizeof text, "%i", static_cast<int>(shown[c]));
    SetReadoutText(kReadoutAfterRed + c, after ? text : "");
  }
  readoutShown_ = true;
}

// ---- tools --------------------------------------------------------------------------

void CPreviewPane::OnPaperSizeChosen(int32_t documentSize) {
  if (settings_ != nullptr) settings_->WriteDword("DocumentSize", documentSize);
  owner_->UpdateToolbarState();
  // The zoom step is undone before Area() is read below, so the preset is worked out for the area
  // then shown rather than for the zoomed one.
  if (owner_->Zoomed()) {
    owner_->ZoomUndo();
    owner_->UpdateToolbarState();
  }
  CropRect preset;
  // When there is no preset for this size, the crop stays as it is.
  if (!PaperPresetCrop(documentSize, ReadSetting("ImageMirror", 0) == 1, Area(), &preset)) return;
  SetCropRect(preset);
}

void CPreviewPane::AutoCrop() {
  const PaneArea area = Area();
  int32_t width = 0, height = 0;
  {
    auto lock = preview_->LockBitmaps();
    const CMyDibSection2& display = preview_->Display();
    if (display.pixels() != nullptr) {
      width = display.width();
      height = display.height();
    }
  }
  ContentBox box;
  // The box is searched for only when there is a preview with a display bitmap to scale it by;
  // otherwise AutoCropRect gets null and must choose the crop without it.
  const bool found = preview_->Present() && width > 0 && height > 0 && preview_->FindContentBox(&box);
  crop_ = AutoCropRect(area, found ? &box : nullptr, width, height, ReadSetting("ImageMirror", 0) != 0);
  UpdateCropFrameGeometry(true);
  InvalidateImage();
  // A found crop no longer matches a paper size, so the setting goes to 0 (custom); when it is 0
  // already, neither settings nor dialog are touched.
  if (ReadSetting("DocumentSize", 0) != 0) {
    if (settings_ != nullptr) settings_->WriteDword("DocumentSize", 0);
    owner_->ShowPaperSize(0);
    owner_->UpdateToolbarState();
  }
}

void CPreviewPane::Mirror() {
  // Any non-zero value counts as mirrored and is switched to 0.
  const int32_t mirrored = ReadSetting("ImageMirror", 0) == 0 ? 1 : 0;
  if (settings_ != nullptr) settings_->WriteDword("ImageMirror", mirrored);
  owner_->UpdateToolbarState();
  // Worked out before crop_ is cleared for the pass, and kept in a local because messages served
  // during the wait may change crop_.
  const CropRect flipped = MirrorCropRect(crop_, Area());
  if (preview_->Present()) {
    // The pass mirrors the whole preview: it must not be cut to the crop meanwhile.
    ClearCropRect(&crop_);
    preview_->ReprocessAndWait();
  }
  crop_ = flipped;
  UpdateCropFrameGeometry(true);
  InvalidateImage();
  // Paints the invalidated image now, so that the mirrored preview is on screen before the
  // orientation icon changes.
  UpdateWindow(dialog_);
  owner_->UpdateOrientationIcon();
}

void CPreviewPane::ColourReverse() {
  const int32_t reversed = ReadSetting("AdjustColorReverse", 0) == 0 ? 1 : 0;
  if (settings_ != nullptr) settings_->WriteDword("AdjustColorReverse", reversed);
  owner_->UpdateToolbarState();
  // Without a preview the new setting is only stored, with nothing to re-process.
  if (!preview_->Present()) return;
  // Returns only when the pass is over, so the histogram is refreshed from the finished result.
  preview_->ReprocessAndWait();
  preview_->RefreshHistogram();
}

}  // namespace tanzelot
