/*
 * Refills the printer records and carries the choices made in the rows back into their keep flags,
 * matching rows to printers by name alone.
 */
#include "uninstall/rules/printer_selection.h"

#include "uninstall/text/ansi_text.h"

namespace uninstall {

int RelistPrinters(std::vector<InstalledPrinter>& printers, const PrinterLister& list) {
  printers.clear();
  // A missing lister counts as a failed listing.
  if (!list || !list(printers)) return 0;
  return static_cast<int>(printers.size());
}

int CollectSelection(const std::vector<SelectionRow>& rows, std::vector<InstalledPrinter>& printers) {
  int selected = 0;
  for (const SelectionRow& row : rows) {
    if (row.selected) ++selected;
  }
  for (InstalledPrinter& printer : printers) {
    bool hasRow = false;
    bool kept = false;
    for (const SelectionRow& row : rows) {
      if (!TextsEqual(row.name, printer.name)) continue;
      hasRow = true;
      // One unselected row is enough: a selected and an unselected row "A" give keep 1 to every
      // printer named "A".
      kept = kept || !row.selected;
    }
    if (hasRow) printer.keep = kept ? 1 : 0;
  }
  return selected;
}

}  // namespace uninstall
