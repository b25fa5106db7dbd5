/*
 * Converts the gamma edit's text to a whole number of thousandths and back, and decides what an
 * edit notification does to the stored gamma. Parsing validates a copy of the text, then gathers
 * digits in integers, so no floating-point rounding enters. CommitGammaText builds on both
 * directions: it parses, clamps to the gamma range and, on a commit, formats the resulting value
 * again.
 */
#include "scanner/tanzelot/ui/slider/gamma_text.h"

#include <algorithm>
#include <cstdint>

#include "common/text/checked_format.h"
#include "scanner/tanzelot/ui/edit/number_text.h"

namespace tanzelot {
namespace {

// 2^40 is far above INT32_MAX, yet kSaturated * 1000 + 999 still fits in int64_t, so neither the
// digit loop nor the scaling can overflow.
constexpr int64_t kSaturated = int64_t{1} << 40;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<int> ParseGammaText(const std::string& text, char separator) {
  std::string trimmed = text;
  if (ValidateNumberText(kNumberKindUnsignedDecimal, separator, &trimmed) != 0) return std::nullopt;
  int64_t whole = 0;
  size_t i = 0;
  for (; i < trimmed.size() && IsDigit(trimmed[i]); ++i) {
    whole = std::min(whole * 10 + (trimmed[i] - '0'), kSaturated);
  }
  int64_t thousandths = 0;
  int fractionDigits = 0;
  if (i < trimmed.size()) {
    // Validation left one separator ('.' or the user's) followed by digits only.
    for (++i; i < trimmed.size() && IsDigit(trimmed[i]); ++i) {
      // "1.2345" keeps 234 and drops the last digit without rounding.
      if (fractionDigits < 3) {
        thousandths = thousandths * 10 + (trimmed[i] - '0');
        ++fractionDigits;
      }
    }
  }
  // Pads short fractions to thousandths: "1.5" holds 5 after one digit, becomes 500 and gives
  // 1500.
  for (; fractionDigits < 3; ++fractionDigits) thousandths *= 10;
  const int64_t value = std::min(whole * 1000 + thousandths, int64_t{INT32_MAX});
  return static_cast<int>(value);
}

std::string FormatGammaText(int gamma, char separator) {
  const int hundredths = (gamma % 1000) / 10;
  std::string text = std::to_string(gamma / 1000);
  text += separator;
  // 1050 has 5 hundredths; without the zero it would read as 1.5 instead of 1.05.
  if (hundredths < 10) text += '0';
  text += std::to_string(hundredths);
  return text;
}

GammaCommit CommitGammaText(int code, const std::string& text, char separator, int stored) {
  GammaCommit result;
  result.value = stored;
  const std::optional<int> parsed = ParseGammaText(text, separator);
  // While typing, text stays empty, so the caller has nothing to write over the user's half-typed
  // number.
  if (code == 1) {
    if (parsed) {
      result.value = std::clamp(*parsed, kGammaMin, kGammaMax);
      result.changed = result.value != stored;
    }
    return result;
  }
  if (code != 0) return result;
  if (parsed) {
    // Tested before clamping: "12" parses to 12000, so the message is asked for while value
    // becomes 9990 and text "9.99".
    result.showRangeMessage = *parsed < kGammaMin || *parsed > kGammaMax;
    result.value = std::clamp(*parsed, kGammaMin, kGammaMax);
    result.changed = result.value != stored;
  } else {
    result.showRangeMessage = true;
  }
  result.text = FormatGammaText(result.value, separator);
  return result;
}

std::string GammaRangeMessage(std::string_view illegalNumberText, char separator) {
  return tanz::FormatChecked(illegalNumberText, {}) + " [ " + FormatGammaText(kGammaMin, separator) + ", " +
         FormatGammaText(kGammaMax, separator) + " ]";
}

}  // namespace tanzelot
