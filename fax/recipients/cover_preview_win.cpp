/*
 * Paints the cover-sheet preview into an off-screen bitmap and copies it to the page in one step.
 * The paper is fitted into the preview control, then the sheet picture is drawn and, for a chosen
 * style, the folded page, the template and the logo on top. The rectangles it computes go back
 * into the settings, where the page's mouse handling reads them. Drawing the logo can also correct
 * the zoom, in the settings as well as in the edit.
 */
#include "fax/recipients/cover_preview_win.h"

#include <algorithm>

#include "common/win/gdi_scope.h"
#include "common/win/unique_handle.h"
#include "fax/coverprint/logo_preview.h"
#include "fax/coverprint/paper_fit.h"
#include "fax/recipients/recipient_ids.h"
#include "fax/recipients/template_preview_win.h"

namespace fax {
namespace {

constexpr int kShadow = 10;  // the sheet picture shows this far right and below the page
constexpr int kFold = 30;    // the folded corner of the page
// Equals kFold + kShadow, so a square of this size at the picture's lower right corner takes in
// the whole fold and the shadow beside it.
constexpr int kCorner = 40;  // the sheet picture's corner kept from the template and logo

// The fields are 16 bits wide, so values are clamped instead of wrapping: 40000 is stored as
// 32767.
void StoreRect(std::int16_t (&field)[4], const CoverRect& rect) {
  const int values[4] = {rect.left, rect.top, rect.right, rect.bottom};
  for (int i = 0; i < 4; ++i) field[i] = static_cast<std::int16_t>(std::clamp(values[i], -32768, 32767));
}

CoverRect StoredRect(const std::int16_t (&field)[4]) { return {field[0], field[1], field[2], field[3]}; }

void DrawSheetPicture(HDC dc, HINSTANCE module, SheetKind kind, const CoverRect& rect) {
  const UINT id = kind == SheetKind::kPortrait ? IDB_SHEET_PORTRAIT : IDB_SHEET_LANDSCAPE;
  tanz::UniqueBitmap picture(
      static_cast<HBITMAP>(LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
  if (!picture) return;  // the white rectangle alone
  BITMAP info{};
  GetObjectW(picture.get(), sizeof info, &info);
  tanz::UniqueCreatedDc source(CreateCompatibleDC(dc));
  // Declared last and so destroyed first: the bitmap is deselected before it and its DC are
  // deleted.
  const tanz::ScopedSelectObject selected(source.get(), picture.get());
  SetStretchBltMode(dc, HALFTONE);
  // One pixel is left free on each side, so the black frame drawn around the sheet stays visible.
  StretchBlt(dc, rect.left + 1, rect.top + 1, rect.width() - 2, rect.height() - 2, source.get(), 0, 0, info.bmWidth,
             info.bmHeight, SRCCOPY);
}

// Draws the page with its lower right corner cut off, then the turned-over flap. With right 200
// and bottom 300 the cut runs from (200, 270) to (170, 300), and the flap's third point is (170,
// 270).
void DrawFoldedPage(HDC dc, const CoverRect& r) {
  const POINT page[5] = {{r.left, r.top},
                         {r.right, r.top},
                         {r.right, r.bottom - kFold},
                         {r.right - kFold, r.bottom},
                         {r.left, r.bottom}};
  const POINT fold[3] = {{r.right, r.bottom - kFold}, {r.right - kFold, r.bottom - kFold}, {r.right - kFold, r.bottom}};
  const tanz::ScopedSelectObject pen(dc, GetStockObject(BLACK_PEN));
  const tanz::ScopedSelectObject brush(dc, GetStockObject(WHITE_BRUSH));
  Polygon(dc, page, 5);
  Polygon(dc, fold, 3);
}

// Places the logo from the zoom and percentages, stores the resulting rectangle and draws the
// bitmap. The paper outline must have been stored before, as the placement starts from it.
void DrawLogo(HWND page, HDC dc, SendOptionsContext* context) {
  CoverPageSettings& settings = context->data.cover;
  if (!context->logo) return;
  const LogoBitmap& logo = *context->logo;
  LogoPreviewInput in{};
  in.outline = StoredRect(settings.previewPaper);
  in.bitmapWidth = logo.width;
  in.bitmapHeight = logo.height;
  in.zoom = settings.logoZoom;
  in.editZoom = static_cast<int>(GetDlgItemInt(page, IDC_COVER_ZOOM, nullptr, FALSE));
  // Zero for a newly loaded logo; afterwards the value that the previous placement returned.
  in.largestZoom = context->largestZoom;
  in.xPercent = settings.logoX;
  in.yPercent = settings.logoY;
  const LogoPreview placed = PlaceLogoPreview(in);
  context->largestZoom = placed.largestZoom;
  settings.logoZoom = static_cast<std::int16_t>(placed.zoom);
  // Changing the edit sends EN_CHANGE, whose handler stores the number and can repaint within this
  // call. The limit and the zoom are therefore stored first, so a nested paint starts from them.
  if (placed.editZoom) SetDlgItemInt(page, IDC_COVER_ZOOM, static_cast<UINT>(*placed.editZoom), FALSE);
  // Stored even if nothing is left to draw, so the mouse handling does not keep an outdated
  // rectangle.
  StoreRect(settings.previewLogo, placed.logo);
  if (placed.drawnWidth <= 0 || placed.drawnHeight <= 0) return;
  const auto* info = reinterpret_cast<const BITMAPINFO*>(logo.block.data());
  SetStretchBltMode(dc, HALFTONE);
  // The source's origin is its lower-left corner for rows stored bottom-up: the top rows
  // that a cut keeps then start sourceHeight rows below the top.
  const bool topDown = info->bmiHeader.biHeight < 0;
  // For a bottom-up bitmap 100 rows high of which 60 are kept, the source starts at 100 - 60 = 40,
  // which selects the top 60 rows. A top-down bitmap starts at 0 for the same rows.
  StretchDIBits(dc, placed.logo.left + kLogoInset, placed.logo.top + kLogoInset, placed.drawnWidth, placed.drawnHeight, 0,
                topDown ? 0 : logo.height - placed.sourceHeight, placed.sourceWidth, placed.sourceHeight,
                logo.block.data() + logo.pixelOffset, info, DIB_RGB_COLORS, SRCCOPY);
}

}  // namespace

void PaintCoverPreview(HWND page, HDC dc, SendOptionsContext* context) {
  HWND control = GetDlgItem(page, IDC_COVER_PREVIEW);
  if (control == nullptr) return;
  RECT place{};
  GetWindowRect(control, &place);
  MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&place), 2);
  const int width = place.right - place.left;
  const int height = place.bottom - place.top;
  // An empty control has no room for a picture, and a bitmap of that size would be useless.
  if (width <= 0 || height <= 0) return;

  tanz::UniqueCreatedDc canvas(CreateCompatibleDC(dc));
  tanz::UniqueBitmap bitmap(CreateCompatibleBitmap(dc, width, height));
  if (!canvas || !bitmap) return;
  const tanz::ScopedSelectObject selected(canvas.get(), bitmap.get());
  const RECT whole{0, 0, width, height};
  FillRect(canvas.get(), &whole, GetSysColorBrush(COLOR_BTNFACE));

  CoverPageSettings& settings = context->data.cover;
  const PaperSize paper = PaperOrLetter(settings.paperWidth, settings.paperHeight);
  const FittedSheet sheet = FitPaper(CentredSquare({0, 0, width, height}), paper, settings.orientation);
  // The fitted sheet sits 5 pixels higher; with a style the page is drawn 10 up and left
  // of the sheet picture, which then shows as its shadow.
  CoverRect rect{sheet.rect.left, sheet.rect.top - 5, sheet.rect.right, sheet.rect.bottom - 5};
  const bool styled = settings.style != 0;
  // With a fitted corner at (30, 20), the plain sheet starts at (30, 15). With a style the picture
  // starts at (35, 20) and the page at (25, 10), so the pair stays centred on the plain position.
  if (styled) rect = {rect.left + 5, rect.top + 5, rect.right + 5, rect.bottom + 5};
  const CoverRect outline{rect.left - kShadow, rect.top - kShadow, rect.right - kShadow, rect.bottom - kShadow};
  // This must come before DrawLogo, which reads the outline back from the settings.
  StoreRect(settings.previewPaper, styled ? outline : rect);
  {
    const tanz::ScopedSelectObject pen(canvas.get(), GetStockObject(BLACK_PEN));
    const tanz::ScopedSelectObject brush(canvas.get(), GetStockObject(WHITE_BRUSH));
    Rectangle(canvas.get(), rect.left, rect.top, rect.right, rect.bottom);
  }
  DrawSheetPicture(canvas.get(), context->module, sheet.kind, rect);
  if (styled) {
    DrawFoldedPage(canvas.get(), outline);
    // The template and logo are shrunk into the whole outline; the picture's corner under
    // the fold would be painted over, so it is kept and put back.
    tanz::UniqueCreatedDc corner(CreateCompatibleDC(dc));
    tanz::UniqueBitmap cornerBits(CreateCompatibleBitmap(dc, kCorner, kCorner));
    // If the DC or the bitmap cannot be made, the preview is still drawn, just without restoring
    // the corner.
    const bool kept = corner && cornerBits;
    if (kept) {
      const tanz::ScopedSelectObject select(corner.get(), cornerBits.get());
      // Taken after the folded page is drawn, so the copy includes the flap. With the picture's
      // right edge at 240 the page ends at 230 and the fold begins at 200, exactly where the copy
      // starts.
      BitBlt(corner.get(), 0, 0, kCorner, kCorner, canvas.get(), rect.right - kCorner, rect.bottom - kCorner, SRCCOPY);
    }
    DrawTemplatePreview(canvas.get(), context, sheet.kind);
    // The logo is drawn after the template and so lies on top of it; without a style neither is
    // drawn.
    if (settings.logoOn == 1 && settings.logoPath[0] != u'\0') DrawLogo(page, canvas.get(), context);
    if (kept) {
      const tanz::ScopedSelectObject select(corner.get(), cornerBits.get());
      BitBlt(canvas.get(), rect.right - kCorner, rect.bottom - kCorner, kCorner, kCorner, corner.get(), 0, 0, SRCCOPY);
    }
  }
  // A single copy to the screen avoids flicker, as the intermediate steps are never visible.
  BitBlt(dc, place.left, place.top, width, height, canvas.get(), 0, 0, SRCCOPY);
}

}  // namespace fax
