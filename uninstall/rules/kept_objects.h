#pragma once
// Objects a script may name that stay whatever it says: the print spooler's own service,
// which every printer needs, and the files of the printer drivers that stay installed, so
// that a printer that stays keeps printing.
#include <string>
#include <string_view>
#include <vector>

namespace uninstall {

// "Spooler", any letter case.
bool IsPrintSpoolerService(std::string_view service);

// Whether a file name (no folder) is one of the installed drivers' files (names without
// folders), any letter case.
bool IsFileOfInstalledDriver(std::string_view fileName, const std::vector<std::string>& driverFiles);

}  // namespace uninstall
