/*
 * Looks up each row's key and sets the text found on the control or caption, reusing one string
 * for all rows.
 */
#include "common/framework/dialog_texts.h"

namespace tanz {

void ApplyDialogTexts(HWND dialog, const DialogTextRow* rows, std::size_t count, const TextByKey& lookup) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    if (!lookup(rows[i].key, &text)) continue;
    if (rows[i].controlId == 0) {
      SetWindowTextA(dialog, text.c_str());
    } else {
      SetDlgItemTextA(dialog, rows[i].controlId, text.c_str());
    }
  }
}

}  // namespace tanz
