#include "uninstall/database/entry_key.h"

#include "uninstall/rules/registry_rules.h"
#include "uninstall/text/ansi_text.h"

namespace uninstall {
namespace {

// The key as the registry reads it: one text for every spelling of one key (doubled or
// trailing backslashes, the views that show a key under a second path). A root the
// removal does not know keeps its text.
std::string KeyText(const std::string& root, const std::string& key) {
  if (const std::optional<RegistryRoot> known = ParseRegistryRoot(root)) return CanonicalKeyText(*known, key);
  return root + '\0' + NormalKeyPath(key);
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
      const RegistryKeyEntry parsed = ParseRegistryKeyEntry(entry);
      // Parts are joined with NUL, which no entry holds, so no split is ambiguous.
      std::string key = KeyText(parsed.root, parsed.key);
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
