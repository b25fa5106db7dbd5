#pragma once
// Which OEM INF files belong to a removed driver. A near name ("...7310" in "...7310MF")
// or an empty text must never pick another product's INF.
#include <optional>
#include <string>
#include <string_view>

namespace uninstall {

// Whether an OEM INF's PrinterName1 value names the driver: the whole value, any letter
// case. An empty value or driver name never matches.
bool PrinterName1NamesDriver(std::string_view printerName1, std::string_view driver);

// Whether the INF's line at the match line number starts with the match string (compared
// as written). An empty match string never matches.
bool OemInfLineMatches(std::string_view line, std::string_view matchString);

// Whether a name found for the pattern "oem*.inf" is one: "oem", anything, ".inf" (any
// letter case). The system's search also matches a file's short 8.3 name, so "oem1.infx"
// would be found for it.
bool IsOemInfName(std::string_view name);

// The name of an INF's precompiled file: the last three characters become "PNF".
std::string PnfNameOf(std::string_view infName);

// The line of an INF file's bytes at a number counted from 1, as a C runtime reading the
// file as text with a 260-byte buffer gets it: CR LF reads as LF, Ctrl-Z ends the text,
// and a line longer than 259 characters is read in pieces that each count as a line (the
// INF authors' line numbers count that way). Nothing for line 0 or past the end.
std::optional<std::string> OemInfLine(std::string_view text, int lineNumber);

// Whether the INF's bytes hold, at the line number, a line that starts with the string.
bool OemInfMatches(std::string_view text, int lineNumber, std::string_view matchString);

// How many leading bytes of an INF are enough to read the line at lineNumber.
std::size_t OemInfBytesNeeded(int lineNumber);

}  // namespace uninstall
