#include "uninstall/rules/deletion_rules.h"

#include "uninstall/text/ansi_text.h"

namespace uninstall {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The folder names of a path after its root, double-byte aware; empty names dropped.
std::vector<std::string_view> FolderNames(std::string_view path) {
  std::vector<std::string_view> names;
  std::size_t start = 0;
  for (std::size_t pos = 0; pos <= path.size();) {
    const bool atEnd = pos == path.size();
    const std::size_t length = atEnd ? 1 : CharLengthAt(path, pos);
    if (atEnd || (length == 1 && IsSeparator(path[pos]))) {
      if (pos > start) names.push_back(path.substr(start, pos - start));
      start = pos + 1;
    }
    pos += length;
  }
  return names;
}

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

// A path as its root ("C:" folded to upper case, or "\\server\share") and folder names.
struct RootedPath {
  Refusal refusal = Refusal::kNone;
  std::string root;
  std::vector<std::string_view> names;
};

RootedPath SplitRooted(std::string_view path) {
  RootedPath out;
  if (path.size() >= 3 && IsDriveLetter(path[0]) && path[1] == ':' && IsSeparator(path[2])) {
    out.root = FoldCase(path.substr(0, 2));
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
    out.root = "\\\\" + FoldCase(names[0]) + "\\" + FoldCase(names[1]);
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
    if (!TextsEqual(inner.names[i], outer.names[i])) return false;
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
  }
  return "unknown";
}

Refusal CheckSweepDirectory(std::string_view directory, const ProtectedFolders& protectedFolders) {
  const RootedPath path = SplitRooted(directory);
  if (path.refusal != Refusal::kNone) return path.refusal;
  if (path.names.empty()) return Refusal::kDriveRoot;
  for (const std::string& folder : protectedFolders) {
    const RootedPath guarded = SplitRooted(folder);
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

}  // namespace uninstall
