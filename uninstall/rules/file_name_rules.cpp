/*
 * Judges a file name twice: first as text, then against the entry the file system found for it.
 * Both checks stop at the first reason to refuse and return Refusal::kNone only when no test
 * fails.
 */
#include "uninstall/rules/file_name_rules.h"

#include "uninstall/text/ansi_text.h"

namespace uninstall {
namespace {

bool IsForbidden(unsigned char c) {
  if (c < 0x20) return true;
  switch (c) {
    case '\\':
    case '/':
    case ':':
    case '*':
    case '?':
    case '"':
    case '<':
    case '>':
    case '|':
      return true;
    default:
      return false;
  }
}

}  // namespace

Refusal CheckPlainFileName(std::string_view name) {
  if (name.empty()) return Refusal::kNotPlainName;
  bool onlyDotsAndBlanks = true;
  for (std::size_t pos = 0; pos < name.size();) {
    const std::size_t length = CharLengthAt(name, pos);
    // Only single-byte characters are tested, so a trail byte that happens to equal a backslash or
    // "|" inside a double-byte character does not get the name refused.
    if (length == 1) {
      const unsigned char c = static_cast<unsigned char>(name[pos]);
      if (IsForbidden(c)) return Refusal::kNotPlainName;
      if (c != '.' && c != ' ') onlyDotsAndBlanks = false;
    } else {
      onlyDotsAndBlanks = false;
    }
    pos += length;
  }
  if (onlyDotsAndBlanks) return Refusal::kNotPlainName;
  // A dot or blank is a single byte and never the trail byte of a double-byte character.
  if (name.back() == '.' || name.back() == ' ') return Refusal::kNotPlainName;
  return Refusal::kNone;
}

Refusal CheckFoundFile(std::string_view asked, const FoundFile& found) {
  // The name is compared first, so a folder found through its short name is reported as
  // kShortName, not kNotAFile.
  if (!TextsEqual(found.name, asked)) return Refusal::kShortName;
  if (found.isDirectory || found.isLink) return Refusal::kNotAFile;
  return Refusal::kNone;
}

}  // namespace uninstall
