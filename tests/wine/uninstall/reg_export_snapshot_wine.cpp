/*
 * Turns registry branches into maps of text that can be compared before and after a run.
 * ExportKeys asks for the backup right once, then has each branch saved to a temporary file, read
 * back as bytes and parsed into a map from full key name to value lines. The Drop functions take
 * expected changes out of such a map in place, and Differences reports what remains. Key names are
 * stored in upper case and the Drop functions upper-case their arguments too, so callers may write
 * a key in either case.
 */
#include "reg_export_snapshot_wine.h"

#include <windows.h>

#include <algorithm>
#include <iterator>
#include <utility>

namespace uninstall::test {
namespace {

// Only a to z change ('a' is 97, less 32 gives 65, 'A'); other bytes stay as they are, whatever
// the locale.
std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); });
  return text;
}

std::string ReadFileBytes(const std::string& path) {
  std::string bytes;
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  // A file that cannot be opened reads as empty text, which parses to an empty map.
  if (file == INVALID_HANDLE_VALUE) return bytes;
  char buffer[65536];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
  CloseHandle(file);
  return bytes;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// Saving a branch asks for the backup right; the administrator's token holds it, disabled.
void EnableBackupRight() {
  HANDLE token = nullptr;
  // Failure is not reported here: without the right the save itself fails, and SaveBranch returns
  // an empty map.
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) return;
  TOKEN_PRIVILEGES rights{};
  rights.PrivilegeCount = 1;
  rights.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  if (LookupPrivilegeValueA(nullptr, "SeBackupPrivilege", &rights.Privileges[0].Luid)) {
    AdjustTokenPrivileges(token, FALSE, &rights, 0, nullptr, nullptr);
  }
  CloseHandle(token);
}

// "HKLM\\SOFTWARE" -> the root's handle and the path below it; the full name as reg
// export writes it ("HKEY_LOCAL_MACHINE\\SOFTWARE").
struct KeyName {
  HKEY root = nullptr;
  std::string below;
  std::string full;
};

KeyName Resolve(const std::string& key) {
  static const struct {
    const char* shortName;
    const char* longName;
    HKEY root;
  } kRoots[] = {{"HKLM", "HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
                {"HKCU", "HKEY_CURRENT_USER", HKEY_CURRENT_USER},
                {"HKCR", "HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
                {"HKU", "HKEY_USERS", HKEY_USERS}};
  // For "HKLM\\SOFTWARE" the slash is at 4, so the head is "HKLM" and the rest "SOFTWARE". A bare
  // "HKLM" has no slash: the head is then the whole text and `below` stays empty, which opens the
  // root itself. An unknown head leaves `root` null, which SaveBranch checks for.
  const std::size_t slash = key.find('\\');
  const std::string head = Upper(key.substr(0, slash));
  KeyName name;
  for (const auto& root : kRoots) {
    if (head != root.shortName && head != root.longName) continue;
    name.root = root.root;
    name.below = slash == std::string::npos ? std::string() : key.substr(slash + 1);
    name.full = std::string(root.longName) + (name.below.empty() ? "" : "\\" + name.below);
  }
  return name;
}

// Wine's registry file format: "[path\\\\below] stamp" heads a key (the path relative to
// the saved key, backslashes doubled), "#" lines carry times and classes, value lines as
// in an export, long ones continued with a trailing backslash.
RegExport ParseSavedBranch(const std::string& text, const std::string& full) {
  RegExport exported;
  std::string current;
  // Holds the start of a value line whose continuation has not been read yet.
  std::string pending;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string row = text.substr(start, end - start);
    start = end + 1;
    if (!row.empty() && row.back() == '\r') row.pop_back();
    if (!pending.empty()) {
      // The indent of a continuation goes before joining: "01,\\" followed by "  02" becomes
      // "01,02". The joined row passes through the same tests below, so a value may run over more
      // than two lines.
      row.erase(0, row.find_first_not_of(' '));
      row = pending + row;
      pending.clear();
    }
    if (StartsWith(row, "[")) {
      // Searched from the end, because a key name may itself contain "]" while the stamp after it
      // does not.
      const std::size_t close = row.rfind(']');
      if (close == std::string::npos) continue;
      std::string below;
      const std::string escaped = row.substr(1, close - 1);
      for (std::size_t i = 0; i < escaped.size(); ++i) {
        // Skips the first backslash of a pair, so the loop copies just the second; a single
        // backslash is copied unchanged.
        if (escaped[i] == '\\' && i + 1 < escaped.size() && escaped[i + 1] == '\\') ++i;
        below.push_back(escaped[i]);
      }
      current = Upper(below.empty() ? full : full + "\\" + below);
      // Creates the entry even when no value follows. Without it, keys that hold no values would
      // be missing from Differences and DropNewEmptyKeys.
      exported[current];
    } else if (row.empty() || row[0] == '#' || row[0] == ';' || current.empty()) {
      continue;
    } else if (row.back() == '\\') {
      row.pop_back();
      pending = row;
    } else {
      exported[current].push_back(row);
    }
  }
  return exported;
}

// The branch as the wine server itself writes it (RegSaveKey): every key and value with its
// type, in one request instead of a walk through the registry interface.
RegExport SaveBranch(const std::string& key, const std::string& file) {
  const KeyName name = Resolve(key);
  if (name.root == nullptr) return {};
  HKEY handle = nullptr;
  if (RegOpenKeyExA(name.root, name.below.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return {};
  // RegSaveKey refuses to write to a file that already exists, so a leftover from an interrupted
  // run has to go first.
  DeleteFileA(file.c_str());
  const LONG saved = RegSaveKeyA(handle, file.c_str(), nullptr);
  RegCloseKey(handle);
  if (saved != ERROR_SUCCESS) return {};
  RegExport exported = ParseSavedBranch(ReadFileBytes(file), name.full);
  DeleteFileA(file.c_str());
  return exported;
}

}  // namespace

std::map<std::string, RegExport> ExportKeys(const std::vector<std::string>& keys) {
  EnableBackupRight();
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  std::map<std::string, RegExport> exports;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // The index gives each branch its own file name. The result is filed under the key as the
    // caller wrote it, not under its upper-cased full name.
    exports[keys[i]] = SaveBranch(keys[i], std::string(temp) + "drvcanary_branch" + std::to_string(i) + ".reg");
  }
  return exports;
}

void DropTree(RegExport& exported, const std::string& key) {
  const std::string name = Upper(key);
  for (auto it = exported.begin(); it != exported.end();) {
    // The added backslash limits the match to real subkeys: dropping "...\\FOO" takes
    // "...\\FOO\\BAR" but leaves "...\\FOOBAR".
    if (it->first == name || StartsWith(it->first, name + "\\")) {
      it = exported.erase(it);
    } else {
      ++it;
    }
  }
}

void DropValue(RegExport& exported, const std::string& key, const std::string& valueName) {
  const auto found = exported.find(Upper(key));
  if (found == exported.end()) return;
  auto& lines = found->second;
  lines.erase(std::remove_if(lines.begin(), lines.end(),
                             [&](const std::string& line) {
                               // The "=" ends the name, so only a complete name matches. The name
                               // has to come with its quotes, as the lines start with them.
                               return StartsWith(Upper(line), Upper(valueName) + "=");
                             }),
              lines.end());
}

void DropNewEmptyKeys(const RegExport& before, RegExport& after, const std::string& parent) {
  const std::string prefix = Upper(parent) + "\\";
  for (auto it = after.begin(); it != after.end();) {
    // The prefix ends in a backslash, so `parent` itself is never dropped. A new key without
    // values goes even if a subkey of it has some; that subkey is an entry of its own and stays.
    const bool dropped = StartsWith(it->first, prefix) && it->second.empty() && before.count(it->first) == 0;
    it = dropped ? after.erase(it) : std::next(it);
  }
}

std::string Differences(const RegExport& before, const RegExport& after) {
  std::string report;
  for (const auto& [key, values] : before) {
    const auto found = after.find(key);
    if (found == after.end()) {
      report += "gone: " + key + "\n";
    } else if (found->second != values) {
      // The lists are compared in order, so values that merely changed places give this line with
      // no "was" or "now" below it.
      report += "changed: " + key + "\n";
      for (const std::string& line : values) {
        if (std::find(found->second.begin(), found->second.end(), line) == found->second.end()) {
          report += "  was: " + line + "\n";
        }
      }
      for (const std::string& line : found->second) {
        if (std::find(values.begin(), values.end(), line) == values.end()) report += "  now: " + line + "\n";
      }
    }
  }
  for (const auto& [key, values] : after) {
    if (before.find(key) == before.end()) report += "new: " + key + "\n";
  }
  return report;
}

}  // namespace uninstall::test
