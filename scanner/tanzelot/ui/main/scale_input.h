#pragma once
// The scale edit of the main scan dialog: its limits by resolution and what a typed or
// committed text stores, shows and warns about.
#include <cstdint>
#include <string>
#include <string_view>

#include "scanner/tanzelot/engine/settings/settings_backend.h"

namespace tanzelot {

struct ScaleLimits {
  int32_t low;
  int32_t high;
};

// 25 to 400 percent up to 600 dpi, 25 to 100 above.
ScaleLimits ScaleLimitsFor(int32_t resolution);

// Kinds of the numeric edit's notification: Enter or leaving the field, and each typed
// character. Other kinds are ignored.
constexpr int kScaleInputCommit = 0;
constexpr int kScaleInputTyping = 1;

struct ScaleInputOutcome {
  bool handled = false;  // false for kinds the dialog ignores: nothing else applies
  int result = 0;        // 1 when writing "Scale" failed (the stored value stays)
  bool warn = false;     // commit only: the text was out of the limits or not a number
  ScaleLimits limits{0, 0};
  int32_t shown = 0;     // commit only: the value the edit shows afterwards (stored "Scale")
};

// A number is clamped into the limits of the stored "Resolution" and written to "Scale"
// when it differs from the stored value; a text that is not a number stores nothing.
ScaleInputOutcome ApplyScaleInput(SettingsBackend& store, int kind, const std::string& text);

// The warning's text: the string table's message taken as plain text (never as a
// format), then " [ low, high ]" formatted by this program.
std::string ScaleWarningText(std::string_view message, ScaleLimits limits);

}  // namespace tanzelot
