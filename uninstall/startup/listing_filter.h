#pragma once
// Which listed printers the options leave to the user: /MFG (driver name prefixes), /PRN
// (driver names) and /UNTEMBX (only the masked printers).
#include <optional>
#include <string>
#include <vector>

#include "uninstall/database/uninstall_database.h"
#include "uninstall/startup/option_list.h"

namespace uninstall {

struct ListingFilter {
  bool anyDriverOption = false;  // /MFG or /PRN was given
  // The values of each; nothing when they did not fit the listing's buffer.
  std::optional<std::vector<std::string>> manufacturers;
  std::optional<std::vector<std::string>> printerDrivers;
  bool unmask = false;
};

ListingFilter ListingFilterFromOptions(const OptionList& options);

// Whether a driver is one the options name: with neither option every driver is.
bool DriverMatches(const ListingFilter& filter, const std::string& driver);

// Sets isForeign, keep and isShown of a printer just listed (isOurs, maskedName and
// driver already read). A printer the options leave out is kept and hidden.
void ApplyListingFilter(const ListingFilter& filter, InstalledPrinter& printer);

}  // namespace uninstall
