#include "uninstall/database/entry_key.h"

#include "uninstall/text/ansi_text.h"

namespace uninstall {
namespace {

std::string Unquoted(std::string text) {
  TrimChar(text, '"');
  return text;
}

// Removes trailing backslashes that are whole characters, not trail bytes.
void DropTrailingBackslashes(std::string& key) {
  for (;;) {
    const std::size_t last = FindLastChar(key, '\\');
    if (last == std::string::npos || last + 1 != key.size()) return;
    key.resize(last);
  }
}

}  // namespace

RegistryKeyEntry ParseRegistryKeyEntry(std::string_view entry) {
  RegistryKeyEntry parsed;
  std::string rest(entry);
  std::string parts[4];
  int n = 0;
  for (; n < 3; ++n) {
    std::optional<std::string> after = SplitAtUnquoted(rest, ',');
    parts[n] = rest;
    if (!after) {
      rest.clear();
      ++n;
      break;
    }
    rest = *after;
  }
  if (n == 3) parts[3] = rest;
  parsed.root = Unquoted(parts[0]);
  parsed.key = Unquoted(parts[1]);
  parsed.valueName = Unquoted(parts[2]);
  const std::string flag = Unquoted(parts[3]);
  parsed.withSubkeys = !flag.empty() && flag[0] == '1';
  return parsed;
}

std::string FileEntryName(std::string_view entry) {
  const std::size_t equals = FindChar(entry, '=');
  if (equals != std::string_view::npos) entry = entry.substr(0, equals);
  const std::size_t slash = FindLastChar(entry, '\\');
  if (slash != std::string_view::npos) entry = entry.substr(slash + 1);
  return std::string(entry);
}

std::string EntryKey(ListKind kind, std::string_view entry) {
  switch (kind) {
    case ListKind::RegistryKeys: {
      RegistryKeyEntry parsed = ParseRegistryKeyEntry(entry);
      DropTrailingBackslashes(parsed.key);
      // Parts are joined with NUL, which no entry holds, so no split is ambiguous.
      std::string key = parsed.root;
      key += '\0';
      key += parsed.key;
      key += '\0';
      key += parsed.valueName;
      key += '\0';
      key += parsed.withSubkeys ? '1' : '0';
      return FoldCase(key);
    }
    case ListKind::Files:
      return FoldCase(FileEntryName(entry));
    default:
      return FoldCase(entry);
  }
}

}  // namespace uninstall
