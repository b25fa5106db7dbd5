#include "uninstall/rules/ini_key_removal.h"

#include "uninstall/text/ansi_text.h"

namespace uninstall {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view SkipBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text;
}

// A line's text without its line break ("\n" or "\r\n").
std::string_view Content(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

bool SetsKey(std::string_view content, std::string_view key) {
  content = SkipBlanks(content);
  // The byte after the key is a blank or "=", which no double-byte character ends in,
  // so the comparison never ends inside a character.
  if (content.size() <= key.size() || !TextsEqual(content.substr(0, key.size()), key)) return false;
  const std::string_view rest = SkipBlanks(content.substr(key.size()));
  return !rest.empty() && rest.front() == '=';
}

}  // namespace

std::optional<std::string> RemoveIniKeyLine(std::string_view text, std::string_view section, std::string_view key) {
  // A key with "=" cannot be set by a line, and one starting with ";" would only find comments.
  if (section.empty() || key.empty() || key.front() == ';' || FindChar(key, '=') != std::string_view::npos) {
    return std::nullopt;
  }
  bool inSection = false;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t newline = text.find('\n', start);
    const std::size_t end = newline == std::string_view::npos ? text.size() : newline + 1;
    const std::string_view line = text.substr(start, end - start);
    const std::string_view content = SkipBlanks(Content(line));
    if (!content.empty() && content.front() == '[') {
      const std::string_view inner = content.substr(1);
      const std::size_t close = FindChar(inner, ']');
      inSection = close != std::string_view::npos && TextsEqual(inner.substr(0, close), section);
    } else if (inSection && SetsKey(content, key)) {
      std::string result(text.substr(0, start));
      result.append(text.substr(end));
      return result;
    }
    start = end;
  }
  return std::nullopt;
}

}  // namespace uninstall
