// Feeds arbitrary folders and program groups to the removal's path rules. A folder they
// allow must, by a plain byte model (single-byte code page), be a full path below a root
// that neither is nor holds a protected folder (device prefixes read away, trailing dots
// and blanks of a name dropped); the answer must not depend on letter case or (whether it
// allows) on a trailing separator. The rules on what a folder resolves to never allow what
// the text rules refuse, nor a folder on a link's way. An allowed group never holds ":", a
// leading separator or a dot folder. Under code page 932 the rules only have to run cleanly.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "uninstall/rules/deletion_rules.h"
#include "uninstall/rules/resolved_folders.h"
#include "uninstall/text/ansi_text.h"

namespace {

bool Cp932LeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

bool IsSep(char c) { return c == '\\' || c == '/'; }

// The path without "\\?\", "\\.\" or "\??\" before a drive, and "\\?\UNC\" as "\\"; nothing
// for another device path (no folder of a drive or share).
std::optional<std::string> WithoutPrefix(const std::string& path) {
  const bool prefix = path.size() >= 4 && ((IsSep(path[0]) && IsSep(path[1]) && (path[2] == '?' || path[2] == '.') &&
                                            IsSep(path[3])) ||
                                           path.compare(0, 4, "\\?" "?\\") == 0);
  if (!prefix) return path;
  const std::string rest = path.substr(4);
  if (rest.size() >= 4 && (rest[0] | 0x20) == 'u' && (rest[1] | 0x20) == 'n' && (rest[2] | 0x20) == 'c' &&
      IsSep(rest[3])) {
    return "\\\\" + rest.substr(4);
  }
  const bool drive = rest.size() >= 2 && ((rest[0] | 0x20) >= 'a' && (rest[0] | 0x20) <= 'z') && rest[1] == ':' &&
                     (rest.size() == 2 || IsSep(rest[2]));
  if (drive) return rest;
  return std::nullopt;
}

std::vector<std::string> Names(const std::string& path);

// Upper case, the names joined by one "\" (a leading "\\" kept), each name without its
// trailing dots and blanks. A name of blanks alone stays a name (of its own, empty here):
// it is another folder than its parent's other children.
std::string Normal(std::string_view path) {
  const bool unc = path.size() >= 2 && IsSep(path[0]) && IsSep(path[1]);
  std::string out = unc ? "\\\\" : "";
  bool first = true;
  for (std::string name : Names(std::string(path))) {
    while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
    for (char& c : name) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    if (!first) out += '\\';
    out += name;
    first = false;
  }
  return out;
}

std::vector<std::string> Names(const std::string& path) {
  std::vector<std::string> names;
  std::string name;
  for (char c : path + "\\") {
    if (c == '\\' || c == '/') {
      if (!name.empty()) names.push_back(name);
      name.clear();
    } else {
      name += c;
    }
  }
  return names;
}

// Folders resolve to their own text; a name that starts with "~" is a link, and the
// identity is the hash of the normal form, which every spelling of one folder shares.
class ModelResolver : public uninstall::FolderResolver {
 public:
  uninstall::ResolvedFolder Resolve(const std::string& path) override {
    uninstall::ResolvedFolder resolved{path, false, std::nullopt};
    for (const std::string& name : Names(path)) resolved.throughLink = resolved.throughLink || name[0] == '~';
    const std::optional<std::string> plain = WithoutPrefix(path);
    resolved.identity = uninstall::FolderIdentity{1, std::hash<std::string>()(Normal(plain ? *plain : path))};
    return resolved;
  }
};

bool IsDotName(const std::string& name) {
  return name.find('.') != std::string::npos && name.find_first_not_of(". ") == std::string::npos;
}

bool IsFullPath(std::string_view p) {
  const bool drive = p.size() >= 3 && ((p[0] | 0x20) >= 'a' && (p[0] | 0x20) <= 'z') && p[1] == ':' &&
                     (p[2] == '\\' || p[2] == '/');
  const bool unc = p.size() >= 2 && (p[0] == '\\' || p[0] == '/') && (p[1] == '\\' || p[1] == '/');
  return drive || unc;
}

// A protected folder as the Windows side gives them: a full path without a device prefix
// or a dot name (the rules compare nothing else).
bool IsComparableGuard(const std::string& folder) {
  if (!IsFullPath(folder) || WithoutPrefix(folder) != folder) return false;
  for (const std::string& name : Names(folder)) {
    if (IsDotName(name)) return false;
  }
  return true;
}

void CheckAllowedFolder(const std::string& written, const uninstall::ProtectedFolders& guarded) {
  const std::optional<std::string> plain = WithoutPrefix(written);
  CHECK(plain.has_value());
  const std::string& directory = *plain;
  CHECK(IsFullPath(directory));
  const std::vector<std::string> names = Names(directory);
  for (const std::string& name : names) CHECK(!IsDotName(name));
  CHECK(names.size() >= (directory[1] == ':' ? 2u : 3u));
  const std::string self = Normal(directory);
  for (const std::string& folder : guarded) {
    if (!IsComparableGuard(folder)) continue;
    const std::string other = Normal(folder);
    CHECK(other != self);
    CHECK(other.compare(0, self.size() + 1, self + "\\") != 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Long enough for OEMPaths values and program groups of any length, and many of them.
  if (size < 1 || size > 65536) return 0;
  const bool cp932 = data[0] & 1;
  uninstall::SetLeadByteTest(cp932 ? &Cp932LeadByte : nullptr);
  // The rest: folder NUL group NUL protected folders separated by NUL.
  std::vector<std::string> parts(1);
  for (std::size_t i = 1; i < size; ++i) {
    if (data[i] == 0) {
      parts.emplace_back();
    } else {
      parts.back() += static_cast<char>(data[i]);
    }
  }
  parts.resize(std::max<std::size_t>(parts.size(), 2));
  const std::string& directory = parts[0];
  const std::string& group = parts[1];
  const uninstall::ProtectedFolders guarded(parts.begin() + 2, parts.end());

  const uninstall::Refusal refusal = uninstall::CheckSweepDirectory(directory, guarded);
  CHECK(uninstall::RefusalName(refusal) != nullptr);
  const uninstall::Refusal groupRefusal = uninstall::CheckShortcutGroup(group);
  const std::string folder = uninstall::OemPathsFolder(directory);
  CHECK(folder.compare(0, directory.size(), directory) == 0);
  CHECK(directory.empty() == folder.empty());
  if (!cp932) {
    CHECK(folder.empty() || folder.back() == '\\');
    if (refusal == uninstall::Refusal::kNone) CheckAllowedFolder(directory, guarded);
    CHECK(uninstall::CheckSweepDirectory(uninstall::FoldCase(directory), guarded) == refusal);
    if (!directory.empty() && directory.back() != '\\' && directory.back() != '/') {
      // "C:" and "C:\" are refused for different reasons: only the answer must agree.
      const bool allowedWithSeparator =
          uninstall::CheckSweepDirectory(directory + "\\", guarded) == uninstall::Refusal::kNone;
      CHECK(allowedWithSeparator == (refusal == uninstall::Refusal::kNone));
    }
    ModelResolver resolver;
    const uninstall::GuardedFolders resolved = uninstall::ResolveGuardedFolders(guarded, resolver);
    const uninstall::Refusal real = uninstall::CheckSweepFolder(directory, resolver, resolved);
    if (refusal != uninstall::Refusal::kNone) CHECK(real != uninstall::Refusal::kNone);
    if (real == uninstall::Refusal::kNone) {
      CHECK(!resolver.Resolve(directory).throughLink);
      const std::optional<std::string> plain = WithoutPrefix(directory);
      CHECK(plain.has_value());
      for (const std::string& folder : guarded) {
        if (IsComparableGuard(folder)) CHECK(Normal(folder) != Normal(*plain));
      }
    }
    if (groupRefusal == uninstall::Refusal::kNone) {
      CHECK(!group.empty() && group.find(':') == std::string::npos && group[0] != '\\' && group[0] != '/');
      for (const std::string& name : Names(group)) CHECK(!IsDotName(name));
    }
  }
  uninstall::SetLeadByteTest(nullptr);
  return 0;
}
