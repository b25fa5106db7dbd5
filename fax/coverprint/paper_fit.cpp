/*
 * Works out in integers where the preview's sheet goes. CentredSquare cuts a square out of a
 * control's area; FitPaper narrows a square to the paper's aspect, scales it by the paper's length
 * and takes off a margin.
 */
#include "fax/coverprint/paper_fit.h"

#include <algorithm>
#include <cstdint>

namespace fax {
namespace {

int Narrow(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// Shrinks [low, high) by `amount` on both sides.
void Shrink(int& low, int& high, std::int64_t amount) {
  low = Narrow(low + amount);
  high = Narrow(high - amount);
}

}  // namespace

PaperSize PaperOrLetter(int width, int height) {
  if (width <= 0 || height <= 0) return kLetterPaper;
  return {width, height};
}

FittedSheet FitPaper(const CoverRect& square, PaperSize stored, int orientation) {
  const PaperSize paper = PaperOrLetter(stored.width, stored.height);
  FittedSheet sheet{square, orientation == 1 ? SheetKind::kPortrait : SheetKind::kLandscape};
  CoverRect& r = sheet.rect;
  const std::int64_t w = paper.width;
  const std::int64_t h = paper.height;
  const std::int64_t aspect = h * 10000 / (w * 10);
  if (aspect > 0) {
    // Half the short side, measured out from the centre: Letter has aspect 27940000 / 21590 =
    // 1294, so a square of 200 gives 200000 / 2588 = 77 and a short side of 154.
    const std::int64_t half = std::int64_t{square.height()} * 1000 / (aspect * 2);
    if (sheet.kind == SheetKind::kPortrait) {
      const std::int64_t centre = (std::int64_t{r.left} + r.right) / 2;
      r.left = Narrow(centre - half);
      r.right = Narrow(centre + half);
    } else {
      const std::int64_t centre = (std::int64_t{r.top} + r.bottom) / 2;
      r.top = Narrow(centre - half);
      r.bottom = Narrow(centre + half);
    }
  }
  // Letter gives 785, so 154 x 200 loses 16 and 21 on each side and becomes 122 x 158, then 98 x
  // 128 after the tenths. A paper longer than Legal makes the amount negative, and the sheet
  // grows.
  const std::int64_t perMille = h * 10000 / (kLegalLength * 10);
  Shrink(r.left, r.right, std::int64_t{r.width()} * (1000 - perMille) / 2000);
  Shrink(r.top, r.bottom, std::int64_t{r.height()} * (1000 - perMille) / 2000);
  Shrink(r.left, r.right, r.width() / 10);
  Shrink(r.top, r.bottom, r.height() / 10);
  return sheet;
}

CoverRect CentredSquare(const CoverRect& control) {
  CoverRect square = control;
  const int side = std::min(control.width(), control.height());
  // A 300 x 200 control has its left edge moved in by 50 and keeps a width of 200.
  if (control.width() > side) {
    square.left = control.left + (control.width() - side) / 2;
    square.right = square.left + side;
  } else {
    square.top = control.top + (control.height() - side) / 2;
    square.bottom = square.top + side;
  }
  return square;
}

}  // namespace fax
