#pragma once
// Scale factors of the dialogs, given as texts of the string table.
#include <string_view>

namespace tanz {

constexpr double kDefaultDialogRatio = 1.0;
constexpr double kMinDialogRatio = 0.5;
constexpr double kMaxDialogRatio = 4.0;

// The factor written in text ("1.25", locale-free), or kDefaultDialogRatio when the
// text is empty, is not a number, or lies outside [kMinDialogRatio, kMaxDialogRatio]:
// a dialog scaled by zero, a negative or a huge factor would be unusable.
double ParseDialogRatio(std::string_view text);

}  // namespace tanz
