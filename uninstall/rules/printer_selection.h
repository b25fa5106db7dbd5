#pragma once
// The printer list behind the selection pane: listing it afresh and taking the user's
// choice back from the rows.
#include <functional>
#include <string>
#include <vector>

#include "uninstall/database/uninstall_database.h"

namespace uninstall {

// Appends the installed printers to the list; false when the listing failed midway
// (what was appended before the failure stays).
using PrinterLister = std::function<bool(std::vector<InstalledPrinter>& printers)>;

// Lists the printers into an emptied list, so a retry never finds an earlier try's
// records. The number listed; 0 when the listing failed (its records stay, as listed).
int RelistPrinters(std::vector<InstalledPrinter>& printers, const PrinterLister& list);

struct SelectionRow {
  std::string name;  // the row's first column
  bool selected = false;
};

// Writes keep of every printer named by a row (any letter case): 0 when every row of its
// name is selected, 1 when any is not, so a printer the user kept is never removed
// because another printer shares its name. Printers without a row keep their flags.
// Returns the number of selected rows.
int CollectSelection(const std::vector<SelectionRow>& rows, std::vector<InstalledPrinter>& printers);

}  // namespace uninstall
