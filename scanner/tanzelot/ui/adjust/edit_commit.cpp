/*
 * Works out what typing in or committing a number edit should do, without touching a window.
 * CommitEditValue parses the text, clamps the number into the range and compares it with the
 * stored value, then hands back the outcome for the caller to carry out. For the levels edits the
 * range comes from LevelsEditRangeOf, so each limit follows the opposite level.
 */
#include "scanner/tanzelot/ui/adjust/edit_commit.h"

#include <algorithm>

#include "common/text/checked_format.h"
#include "scanner/tanzelot/ui/edit/number_text.h"

namespace tanzelot {
namespace {

// The outer max lets min win: with white at 5 the black range is 0..-3, and 10 becomes -3, then 0.
int ClampMinWins(int v, int min, int max) { return std::max(std::min(v, max), min); }

}  // namespace

EditCommit CommitEditValue(int code, const std::string& text, int kind, char separator, int stored, int min, int max) {
  EditCommit result;
  result.value = stored;
  int parsed = 0;
  const bool parses = ConvertEditInt(kind, separator, text, &parsed);
  if (code == 1) {
    if (parses) {
      result.value = ClampMinWins(parsed, min, max);
      result.moveSlider = true;
      result.changed = result.value != stored;
    }
    // The text member stays unset while typing, so the caller gets no replacement for half-typed
    // input.
    return result;
  }
  if (code != 0) return result;
  if (parses) {
    result.showRangeMessage = parsed < min || parsed > max;
    result.value = ClampMinWins(parsed, min, max);
    result.changed = result.value != stored;
    result.moveSlider = result.changed;
  } else {
    // The value is still the stored one, so the text below restores it.
    result.showRangeMessage = true;
  }
  result.text = std::to_string(result.value);
  return result;
}

std::string IntegerRangeMessage(std::string_view illegalNumberText, int min, int max) {
  return tanz::FormatChecked(illegalNumberText, {}) + tanz::FormatChecked(" [ %i, %i ]", {min, max});
}

bool LevelsEditRangeOf(int edit, int inputBlack, int inputWhite, int outputBlack, int outputWhite, LevelsEditRange* range) {
  switch (edit) {
    case 2054: *range = {0, inputWhite - 8, 0, "AdjustBlackPoint"}; return true;
    case 2056: *range = {inputBlack + 8, 255, 255, "AdjustWhitePoint"}; return true;
    case 2057: *range = {0, outputWhite - 8, 0, "AdjustBlackLevel"}; return true;
    case 2058: *range = {outputBlack + 8, 255, 255, "AdjustWhiteLevel"}; return true;
    default: return false;
  }
}

}  // namespace tanzelot
