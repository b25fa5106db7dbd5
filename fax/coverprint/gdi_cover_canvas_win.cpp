/*
 * Carries out the canvas calls with GDI on a device context that the caller owns. The constructor
 * notes the alignment, font and pen, SetFont and Line select objects the canvas owns, and the
 * destructor puts the originals back. SetFont therefore has to come before the Measure and Text
 * calls meant to use that font.
 */
#include "fax/coverprint/gdi_cover_canvas_win.h"

#include <climits>
#include <string>

namespace fax {
namespace {

int Length(std::u16string_view text) {
  return text.size() > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(text.size());
}

// Only the pointer type changes, and the result need not end in a zero, so it must travel with
// Length.
const wchar_t* Wide(std::u16string_view text) { return reinterpret_cast<const wchar_t*>(text.data()); }

}  // namespace

GdiCoverCanvas::GdiCoverCanvas(HDC dc)
    : dc_(dc),
      textState_(dc),
      align_(GetTextAlign(dc)),
      originalFont_(GetCurrentObject(dc, OBJ_FONT)),
      originalPen_(GetCurrentObject(dc, OBJ_PEN)) {}

// This body runs before font_ and pen_ are destroyed, so neither is still selected when it is
// deleted; GDI does not delete a selected object.
GdiCoverCanvas::~GdiCoverCanvas() {
  SetTextAlign(dc_, align_);
  if (originalFont_ != nullptr) SelectObject(dc_, originalFont_);
  if (originalPen_ != nullptr) SelectObject(dc_, originalPen_);
}

void GdiCoverCanvas::SetFont(const CanvasFont& font) {
  LOGFONTW face{};
  face.lfHeight = font.height;
  face.lfWidth = font.width;
  face.lfWeight = font.weight;
  face.lfCharSet = static_cast<BYTE>(font.charset);
  // At most LF_FACESIZE - 1 characters, 31, are copied, leaving room for the terminator.
  const std::size_t n = font.face.size() < LF_FACESIZE - 1 ? font.face.size() : LF_FACESIZE - 1;
  font.face.copy(reinterpret_cast<char16_t*>(face.lfFaceName), n);
  face.lfFaceName[n] = L'\0';
  tanz::UniqueFont created(CreateFontIndirectW(&face));
  // On failure the font already selected stays in use.
  if (!created) return;
  SelectObject(dc_, created.get());
  font_ = std::move(created);  // the one selected before is no longer in the DC
}

TextExtent GdiCoverCanvas::Measure(std::u16string_view text) {
  SIZE size{};
  if (!GetTextExtentPoint32W(dc_, Wide(text), Length(text), &size)) return {};
  return {size.cx, size.cy};
}

void GdiCoverCanvas::Text(int x, int y, std::u16string_view text, TextAlign align, TextInk ink) {
  SetTextAlign(dc_, TA_TOP | TA_NOUPDATECP | (align == TextAlign::kCentre ? TA_CENTER : TA_LEFT));
  SetBkMode(dc_, ink == TextInk::kBlackOpaque ? OPAQUE : TRANSPARENT);
  SetBkColor(dc_, RGB(255, 255, 255));
  SetTextColor(dc_, ink == TextInk::kWhite ? RGB(255, 255, 255) : RGB(0, 0, 0));
  TextOutW(dc_, x, y, Wide(text), Length(text));
}

void GdiCoverCanvas::FillBlack(const CoverRect& rect) {
  const RECT area{rect.left, rect.top, rect.right, rect.bottom};
  FillRect(dc_, &area, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

void GdiCoverCanvas::Line(const PrintLine& line, int penWidth) {
  // The pen is kept while the width repeats, so a run of equal lines creates just one. A new pen
  // is selected before the old one is released by the move.
  if (penWidth != penWidth_ || !pen_) {
    tanz::UniquePen created(CreatePen(PS_SOLID, penWidth, RGB(0, 0, 0)));
    if (!created) return;
    SelectObject(dc_, created.get());
    pen_ = std::move(created);
    penWidth_ = penWidth;
  }
  MoveToEx(dc_, line.x1, line.y1, nullptr);
  LineTo(dc_, line.x2, line.y2);
}

void GdiCoverCanvas::Logo(const CoverRect& target, const LogoBitmap& logo) {
  // The block starts with the checked info header; its pixels lie at pixelOffset.
  const auto* info = reinterpret_cast<const BITMAPINFO*>(logo.block.data());
  // Shrinking drops surplus rows and columns rather than combining them, which would distort
  // colours.
  SetStretchBltMode(dc_, COLORONCOLOR);
  StretchDIBits(dc_, target.left, target.top, target.width(), target.height(), 0, 0, logo.width, logo.height,
                logo.block.data() + logo.pixelOffset, info, DIB_RGB_COLORS, SRCCOPY);
}

}  // namespace fax
