#pragma once
// What committing one of the panel's integer edits does: typing moves the slider and
// stores the clamped value silently; Enter or focus loss also answers a number out of
// range, or a text that is no number, with the range message and shows the stored value.
#include <optional>
#include <string>
#include <string_view>

namespace tanzelot {

struct EditCommit {
  int value = 0;           // the value to store, show and move the slider to
  bool changed = false;    // differs from the stored value: write it
  bool moveSlider = false;
  bool showRangeMessage = false;
  std::optional<std::string> text;  // the edit's new text (commit only)
};

// code 1 typing, 0 commit, other codes nothing. kind: the edit's number kind; the
// range min wins when min > max (levels whose black and white are close).
EditCommit CommitEditValue(int code, const std::string& text, int kind, char separator, int stored, int min, int max);

// The range message: the string table's text (no arguments filled) and " [ min, max ]".
std::string IntegerRangeMessage(std::string_view illegalNumberText, int min, int max);

// The range of the levels edits, from the two sliders' levels: black point 0..white - 8,
// white point black + 8..255, likewise for the output levels. false for other edits.
struct LevelsEditRange {
  int min = 0, max = 255, defaultValue = 0;
  const char* setting = nullptr;
};
bool LevelsEditRangeOf(int edit, int inputBlack, int inputWhite, int outputBlack, int outputWhite, LevelsEditRange* range);

}  // namespace tanzelot
