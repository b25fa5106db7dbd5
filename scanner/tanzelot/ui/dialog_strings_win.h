#pragma once
// The dialogs of the data source and of the network set-up utility take their control
// texts and their scale factors from the string table.
#include <windows.h>

#include <cstddef>

#include "common/framework/dialog_texts.h"

namespace tanz {

// Sets the text of each row whose key the string table holds, in table order (control
// 0: the caption); a key the table lacks leaves the template's text, without a box.
void SetDialogTextsByKey(HWND dialog, const DialogTextRow* rows, std::size_t count);

template <std::size_t N>
void SetDialogTextsByKey(HWND dialog, const DialogTextRow (&rows)[N]) {
  SetDialogTextsByKey(dialog, rows, N);
}

// The data source scales a dialog's direct children, the set-up utility every window
// inside a dialog.
enum class DialogScaleScope { kDirectChildren, kAllDescendants };

// Scales the dialog by the factor under ratioKey, read once (StringTable::ReadDialogRatio:
// 1.0 for a missing, empty or unusable text, without a box). Returns the factor.
double ScaleDialogByKey(HWND dialog, const char* ratioKey, DialogScaleScope scope);

}  // namespace tanz
