/*
 * Turns the scale edit's text into the stored "Scale": the text is parsed, clamped to the limits
 * of the stored resolution and written if changed, and the outcome tells the dialog what to show.
 */
#include "scanner/tanzelot/ui/main/scale_input.h"

#include <algorithm>

#include "scanner/tanzelot/ui/edit/number_text.h"
#include "scanner/tanzelot/ui/main/control_settings.h"

namespace tanzelot {

ScaleLimits ScaleLimitsFor(int32_t resolution) { return {25, resolution <= 600 ? 400 : 100}; }

ScaleInputOutcome ApplyScaleInput(SettingsBackend& store, int kind, const std::string& text) {
  ScaleInputOutcome outcome;
  if (kind != kScaleInputCommit && kind != kScaleInputTyping) return outcome;
  outcome.handled = true;
  outcome.limits = ScaleLimitsFor(StoredSetting(store, "Resolution"));
  int32_t stored = StoredSetting(store, "Scale");

  int typed = 0;
  // The edit takes digits only; the separator is never accepted for this kind.
  const bool isNumber = ConvertEditInt(kNumberKindUnsignedInteger, '.', text, &typed);
  if (isNumber) {
    // At 1200 dpi a typed 250 becomes 100, and 10 becomes 25; both differ from the text and so
    // warn.
    const int32_t clamped = std::clamp<int32_t>(typed, outcome.limits.low, outcome.limits.high);
    outcome.warn = clamped != typed;
    if (clamped != stored) {
      if (store.WriteDword("Scale", clamped) == 0)
        stored = clamped;
      else
        outcome.result = 1;
    }
  } else {
    outcome.warn = true;
  }
  // Typing stores the clamped value too, but leaves shown at 0, which must not be put into the
  // edit.
  if (kind == kScaleInputTyping) {
    outcome.warn = false;  // typing is corrected silently
    return outcome;
  }
  // After a failed write or a text that is no number, this is still the old value.
  outcome.shown = stored;
  return outcome;
}

std::string ScaleWarningText(std::string_view message, ScaleLimits limits) {
  std::string text(message);
  text += " [ ";
  text += std::to_string(limits.low);
  text += ", ";
  text += std::to_string(limits.high);
  text += " ]";
  return text;
}

}  // namespace tanzelot
