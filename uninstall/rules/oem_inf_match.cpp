#include "uninstall/rules/oem_inf_match.h"

#include "uninstall/text/ansi_text.h"

namespace uninstall {

bool PrinterName1NamesDriver(std::string_view printerName1, std::string_view driver) {
  return !driver.empty() && TextsEqual(printerName1, driver);
}

bool OemInfLineMatches(std::string_view line, std::string_view matchString) {
  return !matchString.empty() && line.substr(0, matchString.size()) == matchString;
}

}  // namespace uninstall
