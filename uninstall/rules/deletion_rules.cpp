#include "uninstall/rules/deletion_rules.h"

#include <optional>

#include "uninstall/text/ansi_text.h"

namespace uninstall {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The folder names of a path after its root, double-byte aware; empty names dropped.
std::vector<std::string_view> FolderNames(std::string_view path) { return NonEmptyNames(path, "\\/"); }

// The file system drops trailing dots and blanks from a name, so "..." or ". ." lead
// where ".." does.
bool IsDotName(std::string_view name) {
  bool dot = false;
  for (char c : name) {
    if (c == '.') {
      dot = true;
    } else if (c != ' ') {
      return false;
    }
  }
  return dot;
}

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool IsDriveAt(std::string_view path) { return path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == ':'; }

// The path without the device prefixes the system reads away before a drive or a share
// ("\\?\C:\x", "\\.\C:\x" and "\??\C:\x" are "C:\x"; "\\?\UNC\srv\share" is "\\srv\share");
// nothing for any other device path (a volume, a pipe, the object namespace).
std::optional<std::string> Win32FormOf(std::string_view path) {
  std::string_view rest;
  if (path.size() >= 4 && IsSeparator(path[0]) && IsSeparator(path[1]) && (path[2] == '?' || path[2] == '.') &&
      IsSeparator(path[3])) {
    rest = path.substr(4);
  } else if (path.substr(0, 4) == "\\?" "?\\") {
    rest = path.substr(4);
  } else {
    return std::string(path);
  }
  if (IsDriveAt(rest) && (rest.size() == 2 || IsSeparator(rest[2]))) return std::string(rest);
  if (rest.size() >= 4 && TextsEqual(rest.substr(0, 3), "UNC") && IsSeparator(rest[3])) {
    return "\\\\" + std::string(rest.substr(4));
  }
  return std::nullopt;
}

// A folder name as the file system stores it: trailing dots and blanks are dropped (they
// are single bytes, never the trail byte of a double-byte character).
std::string_view StoredName(std::string_view name) {
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.remove_suffix(1);
  return name;
}

// A path as its root ("C:" folded to upper case, or "\\server\share") and folder names.
struct RootedPath {
  Refusal refusal = Refusal::kNone;
  std::string root;
  std::string rootAsWritten;  // "C:\" or "\\server\share"
  std::vector<std::string_view> names;
};

RootedPath SplitRooted(std::string_view path) {
  RootedPath out;
  if (path.size() >= 3 && IsDriveAt(path) && IsSeparator(path[2])) {
    out.root = FoldCase(path.substr(0, 2));
    out.rootAsWritten = std::string(path.substr(0, 2)) + "\\";
    out.names = FolderNames(path.substr(3));
  } else if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    std::vector<std::string_view> names = FolderNames(path.substr(2));
    if (names.size() < 2) {
      out.refusal = Refusal::kNotAbsolute;
      return out;
    }
    // A dot name in the server's or the share's place is no root to compare.
    if (IsDotName(names[0]) || IsDotName(names[1])) {
      out.refusal = Refusal::kDotFolder;
      return out;
    }
    out.root = "\\\\" + FoldCase(StoredName(names[0])) + "\\" + FoldCase(StoredName(names[1]));
    out.rootAsWritten = "\\\\" + std::string(names[0]) + "\\" + std::string(names[1]);
    out.names.assign(names.begin() + 2, names.end());
  } else {
    out.refusal = Refusal::kNotAbsolute;
    return out;
  }
  for (std::string_view name : out.names) {
    if (IsDotName(name)) out.refusal = Refusal::kDotFolder;
  }
  return out;
}

// True when inner is outer or lies below it.
bool IsSameOrBelow(const RootedPath& inner, const RootedPath& outer) {
  if (inner.root != outer.root || inner.names.size() < outer.names.size()) return false;
  for (std::size_t i = 0; i < outer.names.size(); ++i) {
    if (!TextsEqual(StoredName(inner.names[i]), StoredName(outer.names[i]))) return false;
  }
  return true;
}

}  // namespace

const char* RefusalName(Refusal refusal) {
  switch (refusal) {
    case Refusal::kNone: return "allowed";
    case Refusal::kNotAbsolute: return "not a full path";
    case Refusal::kDotFolder: return "holds a dot folder";
    case Refusal::kDriveRoot: return "a drive root";
    case Refusal::kProtectedFolder: return "a protected folder or one that holds it";
    case Refusal::kLeavesGroupFolder: return "leaves the programs folder";
    case Refusal::kDevicePath: return "a device path";
    case Refusal::kThroughLink: return "a link, or below one";
    case Refusal::kNotPlainName: return "not a plain file name";
    case Refusal::kShortName: return "finds a file of another name";
    case Refusal::kNotAFile: return "a folder or a link, not a file";
    case Refusal::kGuardedKey: return "a guarded key";
    case Refusal::kWholeTree: return "its subkeys: a whole tree only below the maker's key or a GUID registration";
    case Refusal::kClassInUse: return "a file type, or a class that file types or the shell use";
    case Refusal::kNotTheProgram: return "starts another program";
    case Refusal::kNotText: return "not a text value";
  }
  return "unknown";
}

Refusal CheckSweepDirectory(std::string_view directory, const ProtectedFolders& protectedFolders) {
  const std::optional<std::string> plain = Win32FormOf(directory);
  if (!plain) return Refusal::kDevicePath;
  const RootedPath path = SplitRooted(*plain);
  if (path.refusal != Refusal::kNone) return path.refusal;
  if (path.names.empty()) return Refusal::kDriveRoot;
  for (const std::string& folder : protectedFolders) {
    const std::optional<std::string> guardedPlain = Win32FormOf(folder);
    if (!guardedPlain) continue;
    const RootedPath guarded = SplitRooted(*guardedPlain);
    // A protected folder that cannot be read as a full path guards nothing it could name.
    if (guarded.refusal != Refusal::kNone) continue;
    if (IsSameOrBelow(guarded, path)) return Refusal::kProtectedFolder;
  }
  return Refusal::kNone;
}

Refusal CheckShortcutGroup(std::string_view group) {
  if (group.empty() || IsSeparator(group.front())) return Refusal::kLeavesGroupFolder;
  if (FindChar(group, ':') != std::string_view::npos) return Refusal::kLeavesGroupFolder;
  for (std::string_view name : FolderNames(group)) {
    if (IsDotName(name)) return Refusal::kLeavesGroupFolder;
  }
  return Refusal::kNone;
}

std::string OemPathsFolder(std::string_view value) {
  // Appended even past the text width: a cut "\" would make the value name its parent.
  std::string folder(value);
  const std::size_t last = FindLastChar(folder, '\\');
  if (!folder.empty() && (last == std::string::npos || last + 1 != folder.size())) folder += '\\';
  return folder;
}

std::optional<std::string> Win32PathForm(std::string_view path) { return Win32FormOf(path); }

std::vector<std::string> FolderChain(std::string_view path) {
  const std::optional<std::string> plain = Win32FormOf(path);
  if (!plain) return {};
  const RootedPath rooted = SplitRooted(*plain);
  if (rooted.refusal != Refusal::kNone) return {};
  std::vector<std::string> chain{rooted.rootAsWritten};
  std::string folder = rooted.rootAsWritten;
  for (std::string_view name : rooted.names) {
    // Not cut at the text width: a longer path must stay the path it is.
    if (!EndsWithBackslash(folder)) folder += '\\';
    folder += name;
    chain.push_back(folder);
  }
  return chain;
}

}  // namespace uninstall
