/*
 * Brings cover-sheet values into their ranges, both in whole settings records and in single number
 * edits. Out-of-range numbers move to the nearest limit, but an unknown style becomes 0 rather
 * than a neighbouring style.
 */
#include "fax/coverprint/cover_clamps.h"

#include <algorithm>
#include <cstdint>

#include "fax/coverprint/paper_fit.h"

namespace fax {

int ClampZoom(int zoom) { return std::clamp(zoom, kMinZoom, kMaxZoom); }
int ClampPercent(int percent) { return std::clamp(percent, 0, kMaxPercent); }
int ClampStyleCount(int count) { return std::clamp(count, 0, kMaxStyles); }

int StyleOrNone(int style, int styleCount) {
  return (style < 0 || style > ClampStyleCount(styleCount)) ? 0 : style;
}

void ClampCoverSettings(CoverPageSettings& settings, int styleCount) {
  // The sides are judged as a pair, so both must be read before either is overwritten.
  const PaperSize paper = PaperOrLetter(settings.paperWidth, settings.paperHeight);
  settings.paperWidth = static_cast<std::int16_t>(paper.width);
  settings.paperHeight = static_cast<std::int16_t>(paper.height);
  settings.logoZoom = static_cast<std::int16_t>(ClampZoom(settings.logoZoom));
  settings.logoX = static_cast<std::int16_t>(ClampPercent(settings.logoX));
  settings.logoY = static_cast<std::int16_t>(ClampPercent(settings.logoY));
  settings.style = static_cast<std::int16_t>(StyleOrNone(settings.style, styleCount));
}

void ClampPrintedCoverSettings(CoverPageSettings& settings) { ClampCoverSettings(settings, kMaxStyles); }

EditNumber NormaliseEditNumber(std::u16string_view text, int cap) {
  std::int64_t value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') {
      value = 0;
      break;
    }
    // Saturating at each digit keeps long input from overflowing. With cap 400, "450" gives 400,
    // "007" gives 7 with the text "7", and "12a" gives 0.
    value = std::min<std::int64_t>(value * 10 + (c - u'0'), INT32_MAX);
  }
  const int capped = static_cast<int>(std::min<std::int64_t>(value, cap));
  EditNumber result{capped, {}};
  for (char c : std::to_string(capped)) result.text.push_back(static_cast<char16_t>(c));
  return result;
}

}  // namespace fax
