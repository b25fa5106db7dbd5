/*
 * Decides whether an INF belongs to a driver, by its PrinterName1 value or by the start of a
 * numbered line. For the line test, OemInfMatches lets OemInfLine cut the line out of the raw
 * bytes and OemInfLineMatches compare its start, while OemInfBytesNeeded bounds how much of the
 * file that takes.
 */
#include "uninstall/rules/oem_inf_match.h"

#include <cstdint>

#include "uninstall/text/ansi_text.h"

namespace uninstall {
namespace {

constexpr std::size_t kLineChars = 259;

}  // namespace

bool PrinterName1NamesDriver(std::string_view printerName1, std::string_view driver) {
  return !driver.empty() && TextsEqual(printerName1, driver);
}

bool OemInfLineMatches(std::string_view line, std::string_view matchString) {
  return !matchString.empty() && line.substr(0, matchString.size()) == matchString;
}

bool IsOemInfName(std::string_view name) {
  // Seven is the length of "oem" plus ".inf", so the two parts cannot overlap; "oem.inf" itself
  // passes.
  return name.size() >= 7 && TextsEqual(name.substr(0, 3), "oem") && TextsEqual(name.substr(name.size() - 4), ".inf");
}

std::string PnfNameOf(std::string_view infName) {
  // The dot is kept: "oem12.inf" becomes "oem12.PNF". A text too short to cut gives an empty name.
  if (infName.size() < 3) return {};
  return std::string(infName.substr(0, infName.size() - 3)) + "PNF";
}

std::optional<std::string> OemInfLine(std::string_view text, int lineNumber) {
  if (lineNumber < 1) return std::nullopt;
  int number = 0;
  std::size_t pos = 0;
  while (pos < text.size() && text[pos] != '\x1A') {
    std::string line;
    while (pos < text.size() && text[pos] != '\x1A' && line.size() < kLineChars) {
      char c = text[pos++];
      // The LF replaces the CR of a pair, so both bytes count as one character towards the limit;
      // a lone CR stays in the line.
      if (c == '\r' && pos < text.size() && text[pos] == '\n') c = text[pos++];
      line += c;
      if (c == '\n') break;
    }
    // A line of 300 characters counts as two: a piece of 259, then the other 41 with the line
    // feed.
    if (++number == lineNumber) return line;
  }
  return std::nullopt;
}

bool OemInfMatches(std::string_view text, int lineNumber, std::string_view matchString) {
  const std::optional<std::string> line = OemInfLine(text, lineNumber);
  return line && OemInfLineMatches(*line, matchString);
}

std::size_t OemInfBytesNeeded(int lineNumber) {
  // Each piece takes at most 259 characters, each from at most two bytes (CR LF).
  const std::size_t lines = lineNumber < 1 ? 0 : static_cast<std::size_t>(lineNumber);
  constexpr std::size_t kPiece = 2 * kLineChars;
  return lines > SIZE_MAX / kPiece ? SIZE_MAX : lines * kPiece;
}

}  // namespace uninstall
