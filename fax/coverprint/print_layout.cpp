/*
 * Turns page size, template values and logo settings into pixel positions, without touching a
 * device. The page and its grid give the layout unit, which the line functions multiply by.
 */
#include "fax/coverprint/print_layout.h"

#include <algorithm>
#include <cstdint>

#include "fax/coverprint/cover_clamps.h"
#include "fax/coverprint/paper_fit.h"

namespace fax {
namespace {

int Narrow(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

int TenthsMmToPixels(int tenths) { return Narrow(std::int64_t{tenths} * kPrintDpi / 254); }

PrintPage A4PrintPage(int orientation) {
  const int shortSide = TenthsMmToPixels(kA4Paper.width);
  const int longSide = TenthsMmToPixels(kA4Paper.height);
  if (orientation == 1) return {shortSide, longSide, 101, 130, 10};
  return {longSide, shortSide, 130, 101, 5};
}

int LayoutUnit(const PrintPage& page) {
  if (page.columns <= 0 || page.rows <= 0) return 0;
  // The smaller quotient lets the whole grid fit both ways: portrait A4 gives min(3240 / 101, 4583
  // / 130) = min(32, 35) = 32.
  return std::min(page.width / page.columns, page.height / page.rows);
}

int LineEnd(int value, int unit, int extent) {
  std::int64_t product = std::int64_t{value} * unit;
  // -15 with unit 32 on an extent of 3240 gives -480 + 3240 = 2760. A value of 0 stays at the near
  // edge.
  if (product < 0) product += extent;
  return Narrow(product);
}

PrintLine BottomLine(const PrintPage& page, int unit) {
  const int y = page.height - 20 * unit;
  return {15 * unit, y, page.width - 15 * unit, y};
}

RecipientPlan PlanRecipients(int chosen, int records, int maxRecipients) {
  RecipientPlan plan;
  if (chosen <= 0) return plan;
  // Tested before the record count, so 12 chosen with a limit of 10 print the single line even if
  // the file holds 3.
  if (chosen > maxRecipients) {
    plan.allUsers = true;
    return plan;
  }
  plan.recipients = std::min(chosen, std::max(records, 0));
  return plan;
}

int RecipientLineY(int anchorY, int lineHeight, int index, int line) {
  return Narrow(std::int64_t{anchorY} + std::int64_t{lineHeight} * (1 + 4 * std::int64_t{index} + line));
}

CoverRect PrintedLogo(const PrintPage& page, int bitmapWidth, int bitmapHeight, int zoom, int xPercent, int yPercent) {
  // Exact in 64 bits, so the truncation matches the floating-point product's.
  const std::int64_t scale = std::int64_t{ClampZoom(zoom)} * kPenBase;
  const std::int64_t drawnWidth = std::max(bitmapWidth, 0) * scale / 100;
  const std::int64_t drawnHeight = std::max(bitmapHeight, 0) * scale / 100;
  // A bitmap 200 wide at zoom 100 prints 800 wide; 50 percent of the free 2440 on a 3240 page
  // gives x 1220. A logo wider than the page gets a negative x, or 0 at 0 percent.
  const std::int64_t x = (page.width - drawnWidth) * ClampPercent(xPercent) / 100;
  const std::int64_t y = ClampPercent(yPercent) * (page.height - drawnHeight) / 100;
  return {Narrow(x), Narrow(y), Narrow(x + drawnWidth), Narrow(y + drawnHeight)};
}

}  // namespace fax
