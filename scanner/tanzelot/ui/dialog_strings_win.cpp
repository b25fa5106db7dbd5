/*
 * Looks up control texts and ratios in the shared string table by key and leaves the window work
 * to the common dialog helpers.
 */
#include "scanner/tanzelot/ui/dialog_strings_win.h"

#include <string>

#include "common/framework/dialog_scaling.h"
#include "scanner/tanzelot/engine/strings/string_table.h"

namespace tanz {

void SetDialogTextsByKey(HWND dialog, const DialogTextRow* rows, std::size_t count) {
  const StringTable& table = TheStringTable();
  ApplyDialogTexts(dialog, rows, count,
                   [&table](const char* key, std::string* text) { return table.FindString(key, text); });
}

double ScaleDialogByKey(HWND dialog, const char* ratioKey, DialogScaleScope scope) {
  // The same factor that scales the windows goes back to the caller.
  const double factor = TheStringTable().ReadDialogRatio(ratioKey);
  if (scope == DialogScaleScope::kAllDescendants) {
    ScaleDialogDescendants(dialog, factor);
  } else {
    ScaleDialogChildren(dialog, factor);
  }
  return factor;
}

}  // namespace tanz
