/*
 * Draws one ruler off screen from marks already worked out in pixels, then copies it to the window
 * in one step. The drawing reaches beyond both ends of the given rectangle so that labels at the
 * very ends have room. Finally the ruler's area leaves the caller's clip, which keeps a later
 * background fill off it.
 */
#include "scanner/tanzelot/ui/pane/ruler_painter_win.h"

#include <cstdio>

#include "common/win/gdi_scope.h"
#include "common/win/unique_handle.h"

namespace tanzelot {
namespace {

constexpr int32_t kEndRoom = 10;       // pixels beyond each end, for the end labels
constexpr int32_t kLabelTick = 8;
constexpr int32_t kLabelLength = 64;   // along the ruler, centred on the tick
constexpr int32_t kLabelGap = 10;      // between a label and the image-side edge

// A tick pair at `at` pixels along the ruler (memory bitmap of w x h), `length` long,
// ending one pixel before the image-side edge: a shadow line and a highlight beside it.
void DrawTick(HDC dc, bool horizontal, int32_t at, int32_t length, int32_t w, int32_t h, HPEN shadow,
              HPEN highlight) {
  // LineTo leaves out its end point, so the line is exactly `length` pixels long and the last row
  // or column stays free: with h = 23 and length 8 it covers rows 14 to 21.
  HPEN pens[2] = {shadow, highlight};
  for (int i = 0; i < 2; ++i) {
    tanz::ScopedSelectObject pen(dc, pens[i]);
    if (horizontal) {
      MoveToEx(dc, at + i, h - 1 - length, nullptr);
      LineTo(dc, at + i, h - 1);
    } else {
      MoveToEx(dc, w - 1 - length, at + i, nullptr);
      LineTo(dc, w - 1, at + i);
    }
  }
}

}  // namespace

int32_t MinimumLabelDistance(HDC dc, HFONT font) {
  tanz::ScopedSelectObject select(dc, font);
  SIZE size{};
  if (!GetTextExtentPoint32A(dc, "88", 2, &size)) return 0;
  // Adds some three sevenths of the text's width as spacing: digits 14 pixels wide give a distance
  // of 20.
  return size.cx * 10 / 7;
}

void DrawRuler(HDC dc, const PixelRect& ruler, int kind, const RulerMarks& marks, const RulerStyle& style) {
  const bool horizontal = kind == kRulerHorizontal;
  // From here on positions along the ruler need kEndRoom added, as offset 0 of the marks now lies
  // 10 pixels into the bitmap.
  PixelRect drawn = ruler;
  if (horizontal) {
    drawn.left -= kEndRoom;
    drawn.right += kEndRoom;
  } else {
    drawn.top -= kEndRoom;
    drawn.bottom += kEndRoom;
  }
  if (drawn.IsEmpty()) return;
  const int32_t w = drawn.Width();
  const int32_t h = drawn.Height();

  tanz::UniqueCreatedDc memory(CreateCompatibleDC(dc));
  tanz::UniqueBitmap bitmap(CreateCompatibleBitmap(dc, w, h));
  tanz::UniqueBrush background(CreateSolidBrush(style.background));
  tanz::UniquePen shadow(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DDKSHADOW)));
  tanz::UniquePen highlight(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT)));
  if (memory && bitmap && background && shadow && highlight) {
    tanz::ScopedSelectObject selectBitmap(memory.get(), bitmap.get());
    tanz::ScopedSelectObject selectFont(memory.get(), style.font);
    tanz::ScopedTextState text(memory.get());
    const RECT all{0, 0, w, h};
    FillRect(memory.get(), &all, background.get());
    SetBkMode(memory.get(), TRANSPARENT);
    SetTextColor(memory.get(), GetSysColor(COLOR_BTNTEXT));

    for (const RulerTick& tick : marks.ticks) {
      DrawTick(memory.get(), horizontal, kEndRoom + tick.offset, tick.length, w, h, shadow.get(), highlight.get());
    }
    for (const RulerLabel& label : marks.labels) {
      const int32_t at = kEndRoom + label.offset;
      // Labelled positions get their tick here, at a fixed length, whatever marks.ticks holds.
      DrawTick(memory.get(), horizontal, at, kLabelTick, w, h, shadow.get(), highlight.get());
      char value[16];
      std::snprintf(value, sizeof value, "%i", static_cast<int>(label.value));
      // The box is centred on the tick: offset 50 gives at = 60 and a box from 28 to 92. At offset
      // 0 it starts at -22, outside the bitmap, but the centred text stays visible if it reaches
      // no more than 10 pixels to that side.
      RECT box = horizontal ? RECT{at - kLabelLength / 2, 0, at + kLabelLength / 2, h - kLabelGap}
                            : RECT{0, at - kLabelLength / 2, w - kLabelGap, at + kLabelLength / 2};
      DrawTextA(memory.get(), value, -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    }
    BitBlt(dc, drawn.left, drawn.top, w, h, memory.get(), 0, 0, SRCCOPY);
  }
  // The excluded area is the widened one, so the end labels are protected as well.
  ExcludeClipRect(dc, drawn.left, drawn.top, drawn.right, drawn.bottom);
}

}  // namespace tanzelot
