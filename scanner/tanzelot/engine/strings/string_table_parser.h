#pragma once
// Reads a string table file (UTF-8 lines "KEY=text") into UTF-16 pairs, in file order.
//
// A line is the bytes up to a line feed; the last line needs none. A carriage return
// before the line feed (or at the end of the last line) belongs to the line end.
// Lines starting with ';' are comments, a line starting with '[' ends the table, other
// lines split at their first '=' into key and text, without trimming. Escapes in the
// text are expanded on the UTF-16 text, before any conversion to an ANSI code page.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tanz {

// Longest line, without its line end, that the table accepts.
constexpr std::size_t kMaxStringTableLineBytes = 779;

struct StringTableEntry {
  std::u16string key;
  std::u16string text;
};

enum class SkippedLineReason {
  kTooLong,      // more than kMaxStringTableLineBytes; skipped up to its line feed
  kNoSeparator,  // not blank, but without '='
};

struct SkippedLine {
  int lineNumber;  // 1-based
  SkippedLineReason reason;
};

// What happened to the lines that did not simply become entries.
struct StringTableParseNotes {
  std::vector<SkippedLine> skipped;      // lines that gave no entry (blank lines aside)
  std::vector<int> repairedLines;        // invalid UTF-8, decoded with U+FFFD and kept
  bool byteOrderMarkSkipped = false;     // the file began with the UTF-8 signature
  bool endMarkerSeen = false;            // a '[' line ended the table
};

struct StringTableParseResult {
  std::vector<StringTableEntry> entries;  // file order; the first of equal keys wins
  StringTableParseNotes notes;
};

StringTableParseResult ParseStringTableFile(std::string_view fileBytes);

}  // namespace tanz
