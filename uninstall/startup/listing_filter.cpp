/*
 * Turns the command-line options into a filter once, then uses it to mark each listed printer as
 * shown or left to the user.
 */
#include "uninstall/startup/listing_filter.h"

#include "uninstall/text/ansi_text.h"

namespace uninstall {

ListingFilter ListingFilterFromOptions(const OptionList& options) {
  ListingFilter filter;
  // Records presence, not values: a bare /MFG, or values too long for the buffer, must match no
  // driver instead of every driver.
  filter.anyDriverOption = options.HasOption(kOptionManufacturer) || options.HasOption(kOptionPrinter);
  filter.manufacturers = options.Values(kOptionManufacturer, kOptionValuesBuffer);
  filter.printerDrivers = options.Values(kOptionPrinter, kOptionValuesBuffer);
  filter.unmask = options.HasOption(kOptionUnmask);
  return filter;
}

bool DriverMatches(const ListingFilter& filter, const std::string& driver) {
  if (!filter.anyDriverOption) return true;
  if (filter.manufacturers) {
    for (const std::string& prefix : *filter.manufacturers) {
      // The size test keeps a driver name shorter than the prefix from matching; "AB" matches "abc
      // 100".
      if (driver.size() >= prefix.size() && TextsEqual(std::string_view(driver).substr(0, prefix.size()), prefix)) {
        return true;
      }
    }
  }
  if (filter.printerDrivers) {
    for (const std::string& name : *filter.printerDrivers) {
      if (TextsEqual(driver, name)) return true;
    }
  }
  return false;
}

void ApplyListingFilter(const ListingFilter& filter, InstalledPrinter& printer) {
  printer.isForeign = (!printer.isOurs && printer.maskedName.empty()) ? 1 : 0;
  // With unmask set, the driver options are not consulted at all.
  const bool leftOut = filter.unmask ? printer.maskedName.empty() : !DriverMatches(filter, printer.driver);
  if (leftOut) {
    printer.keep = 1;
    printer.isShown = 0;
  }
}

}  // namespace uninstall
