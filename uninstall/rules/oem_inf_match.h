#pragma once
// Which OEM INF files belong to a removed driver. A near name ("...7310" in "...7310MF")
// or an empty text must never pick another product's INF.
#include <string_view>

namespace uninstall {

// Whether an OEM INF's PrinterName1 value names the driver: the whole value, any letter
// case. An empty value or driver name never matches.
bool PrinterName1NamesDriver(std::string_view printerName1, std::string_view driver);

// Whether the INF's line at the match line number starts with the match string (compared
// as written). An empty match string never matches.
bool OemInfLineMatches(std::string_view line, std::string_view matchString);

}  // namespace uninstall
