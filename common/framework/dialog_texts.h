#pragma once
// Control texts of a dialog from a table of texts by key.
#include <windows.h>

#include <cstddef>
#include <functional>
#include <string>

namespace tanz {

// One row: the control (0: the dialog's caption) and the key of its text.
struct DialogTextRow {
  int controlId;
  const char* key;
};

// The text of a key; false (and nothing shown to the user) when there is none.
using TextByKey = std::function<bool(const char* key, std::string* text)>;

// Sets the text of each row whose key has a text, in table order; a row whose key has
// none leaves the template's text.
void ApplyDialogTexts(HWND dialog, const DialogTextRow* rows, std::size_t count, const TextByKey& lookup);

}  // namespace tanz
