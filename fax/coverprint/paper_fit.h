#pragma once
// Where the preview draws the paper: the sheet fitted into a square of the preview control.
#include "fax/coverprint/cover_rect.h"

namespace fax {

struct PaperSize {
  int width;   // tenths of a millimetre, the shorter side
  int height;  // the longer side
};

constexpr PaperSize kLetterPaper{2159, 2794};
constexpr PaperSize kA4Paper{2100, 2970};
constexpr int kLegalLength = 3556;  // tenths of a millimetre

// The stored paper, or Letter when either side is not positive: a zero side would
// otherwise become a divisor of the fitting and a sheet of no size.
PaperSize PaperOrLetter(int width, int height);

enum class SheetKind { kPortrait = 1, kLandscape = 2 };

struct FittedSheet {
  CoverRect rect;
  SheetKind kind;
};

// The sheet inside `square` (orientation 1 portrait, anything else landscape): the long
// side fills the square and the short side follows the paper's aspect, the whole is
// scaled by the paper's length against Legal and then loses a tenth on each side.
// Integer arithmetic, truncating. A paper with a side that is not positive is taken as
// Letter; one whose aspect still comes out as 0 (wider than a thousand times its height)
// keeps the square's shape in the first step.
FittedSheet FitPaper(const CoverRect& square, PaperSize paper, int orientation);

// The square of side min(width, height) centred in the longer direction of `control`.
CoverRect CentredSquare(const CoverRect& control);

}  // namespace fax
