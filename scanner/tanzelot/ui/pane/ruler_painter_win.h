#pragma once
// Draws one ruler beside the preview image: ticks and centimetre (inch) labels, through a
// memory bitmap so that it does not flicker.
#include <windows.h>

#include <cstdint>

#include "scanner/tanzelot/ui/pane/pixel_rect.h"
#include "scanner/tanzelot/ui/pane/ruler_scale.h"

namespace tanzelot {

enum RulerKind : int { kRulerVertical = 30, kRulerHorizontal = 31 };

struct RulerStyle {
  HFONT font = nullptr;  // not owned
  COLORREF background = 0;
};

// Draws ruler `kind` on `ruler` (client pixels, beside the image) with `marks` laid over
// its length, and excludes the drawn rectangle (the ruler lengthened by 10 pixels at
// both ends, room for the end labels) from further painting of `dc`.
void DrawRuler(HDC dc, const PixelRect& ruler, int kind, const RulerMarks& marks, const RulerStyle& style);

// The closest labels may come: the width of "88" in the ruler font x 10 / 7.
int32_t MinimumLabelDistance(HDC dc, HFONT font);

}  // namespace tanzelot
