/*
 * Compares names with the objects that must stay, ignoring letter case. An empty list of driver
 * files matches no name, so it keeps nothing.
 */
#include "uninstall/rules/kept_objects.h"

#include <algorithm>

#include "uninstall/text/ansi_text.h"

namespace uninstall {

bool IsPrintSpoolerService(std::string_view service) { return TextsEqual(service, "Spooler"); }

bool IsFileOfInstalledDriver(std::string_view fileName, const std::vector<std::string>& driverFiles) {
  return std::any_of(driverFiles.begin(), driverFiles.end(),
                     [&](const std::string& file) { return TextsEqual(file, fileName); });
}

}  // namespace uninstall
