#pragma once
// The printed page's geometry: the page in device pixels at 392 dpi, the layout unit, the
// template's line ends, the fixed bottom line, the recipient lines and the logo.
#include "fax/coverprint/cover_rect.h"

namespace fax {

constexpr int kPrintDpi = 392;
constexpr int kPenBase = 4;

struct PrintPage {
  int width;   // device pixels
  int height;
  int columns;  // layout grid
  int rows;
  int maxRecipients;  // more chosen recipients print as the single "all users" line
};

// The A4 page (the cover page always prints on A4) for orientation 1 (portrait) or any
// other value (landscape): 3240 x 4583 pixels, 101 x 130 units, 10 recipients; or
// 4583 x 3240, 130 x 101, 5.
PrintPage A4PrintPage(int orientation);

// Device pixels of a length in tenths of a millimetre at 392 dpi.
int TenthsMmToPixels(int tenths);

// One layout unit in pixels: min(width / columns, height / rows); 0 for an empty grid.
int LayoutUnit(const PrintPage& page);

// A template coordinate in pixels: value x unit, with a negative product measured from
// the far edge (extent added). Saturates instead of overflowing on absurd values.
int LineEnd(int value, int unit, int extent);

struct PrintLine {
  int x1, y1, x2, y2;
};

// 20 units above the bottom edge, from 15 units in from the left to 15 from the right.
PrintLine BottomLine(const PrintPage& page, int unit);

// What the recipient block prints.
struct RecipientPlan {
  bool allUsers = false;  // the single "all users" line instead of the list
  int recipients = 0;     // recipients listed, four lines each
};

// `chosen` is the stored recipient count, `records` how many whole records the recipient
// file holds. Nothing when the count is not positive.
RecipientPlan PlanRecipients(int chosen, int records, int maxRecipients);

// Top of line `line` (0 to 3) of recipient `index`: the list starts one line below the
// anchor, each recipient takes four lines.
int RecipientLineY(int anchorY, int lineHeight, int index, int line);

// The printed logo: bitmap pixels x zoom x pen base / 100 in each direction, placed at
// X and Y percent of the free width and height. Zoom and percentages are taken clamped
// (10-400, 0-100), so a zoom stored as 0 never prints a logo of no size.
CoverRect PrintedLogo(const PrintPage& page, int bitmapWidth, int bitmapHeight, int zoom, int xPercent, int yPercent);

}  // namespace fax
