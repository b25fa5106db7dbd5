/*
 * Falls back to the default instead of clamping, so "5" gives 1.0 and not 4.0.
 */
#include "scanner/tanzelot/engine/strings/dialog_ratio.h"

#include <cmath>

#include "common/text/decimal_parse.h"

namespace tanz {

double ParseDialogRatio(std::string_view text) {
  double ratio = 0.0;
  if (!ParseDecimal(text, &ratio)) return kDefaultDialogRatio;
  // NaN passes both range comparisons, hence the finiteness test.
  if (!std::isfinite(ratio) || ratio < kMinDialogRatio || ratio > kMaxDialogRatio) {
    return kDefaultDialogRatio;
  }
  return ratio;
}

}  // namespace tanz
