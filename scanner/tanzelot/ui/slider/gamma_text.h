#pragma once
// The levels page's gamma edit: the text of a gamma in thousandths and back, exactly and
// whatever C locale the host has set. The user's decimal separator is shown and taken;
// '.' is taken beside it.
#include <optional>
#include <string>
#include <string_view>

namespace tanzelot {

constexpr int kGammaMin = 100;
constexpr int kGammaMax = 9990;
constexpr int kGammaDefault = 1000;

// An unsigned decimal as thousandths: the integer part times 1000 plus the first three
// fraction digits (further digits are dropped). Empty for a text that is not such a
// number (empty text included). Huge values saturate far above the gamma range.
std::optional<int> ParseGammaText(const std::string& text, char separator);

// "1.50" for 1500: whole units, the separator, then hundredths (truncated).
std::string FormatGammaText(int gamma, char separator);

// What committing the gamma edit does, by the edit's notification code: 1 while typing
// (a parsed value is clamped and stored, nothing is shown), 0 on Enter or focus loss (a
// value outside the range or a text that does not parse shows the range message; the
// edit then shows the stored value), anything else nothing.
struct GammaCommit {
  int value = kGammaDefault;  // the gamma to store and show
  bool changed = false;       // value differs from the stored one: write it
  bool showRangeMessage = false;
  std::optional<std::string> text;  // the edit's new text (commit only)
};
GammaCommit CommitGammaText(int code, const std::string& text, char separator, int stored);

// The range message: the string table's text (filled with no arguments) followed by the
// range 0.10 to 9.99 in the user's separator.
std::string GammaRangeMessage(std::string_view illegalNumberText, char separator);

}  // namespace tanzelot
