/*
 * Walks the file bytes line by line and turns each usable line into a key and text pair, noting
 * what it skipped or repaired. Comments, the end marker and the length limit are judged on raw
 * bytes, and only the surviving lines are decoded. Splitting and escape expansion then work on
 * UTF-16.
 */
#include "scanner/tanzelot/engine/strings/string_table_parser.h"

#include "scanner/tanzelot/engine/strings/text_escapes.h"
#include "scanner/tanzelot/engine/strings/utf8_to_utf16.h"

namespace tanz {
namespace {

constexpr std::string_view kUtf8Signature = "\xEF\xBB\xBF";

// Cuts the next line off the front of rest, without its line end.
std::string_view TakeLine(std::string_view* rest) {
  // Without a line feed this is npos, and substr then takes all that is left as the last line.
  std::size_t lineFeed = rest->find('\n');
  std::string_view line = rest->substr(0, lineFeed);
  if (lineFeed == std::string_view::npos) {
    *rest = std::string_view();
  } else {
    rest->remove_prefix(lineFeed + 1);
  }
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace

StringTableParseResult ParseStringTableFile(std::string_view fileBytes) {
  StringTableParseResult result;
  std::string_view rest = fileBytes;
  // Editors on Windows often start UTF-8 files with a signature; left in place it
  // would become part of the first key.
  if (rest.substr(0, kUtf8Signature.size()) == kUtf8Signature) {
    rest.remove_prefix(kUtf8Signature.size());
    result.notes.byteOrderMarkSkipped = true;
  }

  int lineNumber = 0;
  while (!rest.empty()) {
    // Counted before any line is skipped, so blank and comment lines keep the numbers in step with
    // the file.
    ++lineNumber;
    std::string_view line = TakeLine(&rest);
    if (line.empty()) continue;
    if (line.front() == ';') continue;
    if (line.front() == '[') {
      result.notes.endMarkerSeen = true;
      break;
    }
    // The limit is in bytes before decoding: 779 pass, 780 are skipped.
    if (line.size() > kMaxStringTableLineBytes) {
      result.notes.skipped.push_back({lineNumber, SkippedLineReason::kTooLong});
      continue;
    }

    std::size_t replacements = 0;
    std::u16string wide = DecodeUtf8(line, &replacements);
    if (replacements != 0) result.notes.repairedLines.push_back(lineNumber);

    // Only the first '=' splits, so "A=B=C" gives key "A" and text "B=C".
    std::size_t separator = wide.find(u'=');
    if (separator == std::u16string::npos) {
      result.notes.skipped.push_back({lineNumber, SkippedLineReason::kNoSeparator});
      continue;
    }
    StringTableEntry entry;
    entry.key = wide.substr(0, separator);
    entry.text = wide.substr(separator + 1);
    // Only the text is expanded; a backslash in a key stays literal.
    ExpandTextEscapes(&entry.text);
    result.entries.push_back(std::move(entry));
  }
  return result;
}

}  // namespace tanz
