/*
 * Deletes the registry keys and values that the remove set names, after checking them against the
 * deletion rules. RemoveRegistryKeys parses an entry and asks DecideRegistryDeletion, which judges
 * the key as written and, when registry links lead elsewhere, the key they lead to. The verdict
 * decides between a refusal that is logged and the deletion of a value, a single key or a whole
 * tree. WindowsClassUse answers the rules' questions about file types and shell verbs from
 * HKEY_CLASSES_ROOT.
 */
#include "uninstall/removal_win/registry_removal_win.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "uninstall/platform/refusal_log_win.h"
#include "uninstall/platform/win_handles_win.h"
#include "uninstall/text/ansi_text.h"

namespace uninstall {
namespace {

// A registry link leads any number of names to another key; a chain of them ends here.
constexpr int kMaxLinkHops = 16;

// Returns copies: FollowLinks keeps the names after the text they were cut from is gone.
std::vector<std::string> Names(const std::string& path) {
  const std::vector<std::string_view> names = NonEmptyNames(path, "\\");
  return std::vector<std::string>(names.begin(), names.end());
}

std::string Joined(const std::vector<std::string>& names, std::size_t from, std::size_t to) {
  std::string path;
  for (std::size_t i = from; i < to && i < names.size(); ++i) {
    if (!path.empty()) path += '\\';
    path += names[i];
  }
  return path;
}

enum class LinkState { kMissing, kKey, kLink };

// Whether the key is a registry link, with its target (an object path such as
// "\REGISTRY\MACHINE\SOFTWARE\X") when it is.
LinkState LinkOf(HKEY root, const std::string& key, std::string* target) {
  UniqueRegistryKey handle;
  // REG_OPTION_OPEN_LINK opens the link itself; a plain open would land in the target, and the
  // link would go unseen.
  if (RegOpenKeyExA(root, key.c_str(), REG_OPTION_OPEN_LINK, KEY_QUERY_VALUE, handle.put()) != ERROR_SUCCESS) {
    return LinkState::kMissing;
  }
  DWORD type = 0;
  wchar_t value[1024] = {};
  DWORD size = sizeof value - sizeof(wchar_t);
  if (RegQueryValueExW(handle.get(), L"SymbolicLinkValue", nullptr, &type, reinterpret_cast<BYTE*>(value), &size) !=
          ERROR_SUCCESS ||
      type != REG_LINK) {
    return LinkState::kKey;
  }
  if (target != nullptr) {
    char text[2048] = {};
    // The length comes from size, since a link's value has no terminating zero. A conversion that
    // fails leaves an empty target, which FromObjectPath turns down, so FollowLinks gives nothing.
    const int n = WideCharToMultiByte(CP_ACP, 0, value, static_cast<int>(size / sizeof(wchar_t)), text,
                                      sizeof text - 1, nullptr, nullptr);
    *target = std::string(text, n > 0 ? static_cast<std::size_t>(n) : 0);
  }
  return LinkState::kLink;
}

// "\REGISTRY\MACHINE\..." and "\REGISTRY\USER\..." as a root and a path.
std::optional<std::pair<RegistryRoot, std::string>> FromObjectPath(const std::string& target) {
  const std::vector<std::string> names = Names(target);
  if (names.size() < 2 || !TextsEqual(names[0], "REGISTRY")) return std::nullopt;
  // "\REGISTRY\MACHINE\SOFTWARE\X" gives kLocalMachine and "SOFTWARE\X".
  if (TextsEqual(names[1], "MACHINE")) return std::make_pair(RegistryRoot::kLocalMachine, Joined(names, 2, names.size()));
  if (TextsEqual(names[1], "USER")) return std::make_pair(RegistryRoot::kUsers, Joined(names, 2, names.size()));
  return std::nullopt;
}

// The key a path leads to through the registry links on its way; nothing when a link
// leads outside the registry's stores or the chain does not end.
std::optional<std::pair<RegistryRoot, std::string>> FollowLinks(RegistryRoot root, const std::string& key) {
  std::vector<std::string> names = Names(key);
  // A round follows at most one link, and a path counts as resolved after a round that finds none;
  // 16 rounds thus allow 15 links.
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    bool followed = false;
    for (std::size_t count = 1; count <= names.size() && !followed; ++count) {
      std::string target;
      const LinkState state = LinkOf(RootKey(root), Joined(names, 0, count), &target);
      if (state == LinkState::kMissing) break;
      if (state != LinkState::kLink) continue;
      const std::optional<std::pair<RegistryRoot, std::string>> next = FromObjectPath(target);
      if (!next) return std::nullopt;
      std::vector<std::string> rest = Names(next->second);
      // The target replaces the linked part and the rest is kept: with "SOFTWARE\A" linked to
      // "\REGISTRY\MACHINE\SOFTWARE\X", "SOFTWARE\A\B" becomes "SOFTWARE\X\B". The next round
      // starts from the top, as the target may hold links too.
      rest.insert(rest.end(), names.begin() + static_cast<std::ptrdiff_t>(count), names.end());
      root = next->first;
      names = rest;
      followed = true;
    }
    if (!followed) return std::make_pair(root, Joined(names, 0, names.size()));
  }
  return std::nullopt;
}

}  // namespace

// Collects, on the first call, the default values of the HKEY_CLASSES_ROOT keys that start with a
// dot. Later calls use this snapshot, so file types deleted in the meantime still count.
bool WindowsClassUse::NamedByFileType(const std::string& className) {
  if (!loaded_) {
    loaded_ = true;
    for (DWORD index = 0;; ++index) {
      char name[256] = {};
      DWORD length = sizeof name;
      const LONG result = RegEnumKeyExA(HKEY_CLASSES_ROOT, index, name, &length, nullptr, nullptr, nullptr, nullptr);
      if (result == ERROR_NO_MORE_ITEMS) break;
      if (result != ERROR_SUCCESS || name[0] != '.') continue;
      char value[256] = {};
      DWORD size = sizeof value;
      if (RegGetValueA(HKEY_CLASSES_ROOT, name, nullptr, RRF_RT_REG_SZ, nullptr, value, &size) == ERROR_SUCCESS &&
          value[0] != '\0') {
        fileTypeClasses_.insert(FoldCase(value));
      }
    }
  }
  return fileTypeClasses_.count(FoldCase(className)) != 0;
}

bool WindowsClassUse::HasShellVerbs(const std::string& keyPath) {
  for (const char* verbs : {"\\shell", "\\shellex"}) {
    UniqueRegistryKey handle;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, (keyPath + verbs).c_str(), 0, KEY_READ, handle.put()) == ERROR_SUCCESS) {
      return true;
    }
  }
  return false;
}

HKEY RootKey(RegistryRoot root) {
  switch (root) {
    case RegistryRoot::kLocalMachine: return HKEY_LOCAL_MACHINE;
    case RegistryRoot::kClassesRoot: return HKEY_CLASSES_ROOT;
    case RegistryRoot::kCurrentUser: return HKEY_CURRENT_USER;
    case RegistryRoot::kUsers: return HKEY_USERS;
  }
  return nullptr;
}

RegistryDecision DecideRegistryDeletion(RegistryRoot root, const std::string& key, RegistryDeletion deletion,
                                        ClassUse& classes) {
  RegistryDecision decision = CheckRegistryDeletion(root, key, deletion, classes);
  if (decision.refusal != Refusal::kNone) return decision;
  const std::optional<std::pair<RegistryRoot, std::string>> real = FollowLinks(root, key);
  if (!real) {
    // Starts afresh, so that no wholeTree from the first verdict goes out with the refusal.
    decision = RegistryDecision();
    decision.refusal = Refusal::kThroughLink;
    return decision;
  }
  if (CanonicalKeyText(real->first, real->second) == CanonicalKeyText(root, key)) return decision;
  const RegistryDecision target = CheckRegistryDeletion(real->first, real->second, deletion, classes);
  if (target.refusal != Refusal::kNone) return target;
  // The tree may go only if both keys allow it. With true for the written key and false for the
  // target, a kKeyTree request ends with treeRefused set.
  decision.wholeTree = decision.wholeTree && target.wholeTree;
  decision.treeRefused = deletion == RegistryDeletion::kKeyTree && !decision.wholeTree;
  return decision;
}

bool DeleteKeyTree(HKEY root, const std::string& key) {
  // An empty path would mean the root itself.
  if (key.empty()) return false;
  if (LinkOf(root, key, nullptr) == LinkState::kLink) {
    LogRefusal(key, "a registry link");
    return false;
  }
  UniqueRegistryKey handle;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_ALL_ACCESS, handle.put()) != ERROR_SUCCESS) return false;
  for (;;) {
    char name[261] = {};
    DWORD length = sizeof name;
    // Index 0 each time: the subkey found last round is gone and the others have moved up.
    const LONG result = RegEnumKeyExA(handle.get(), 0, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (result == ERROR_NO_MORE_ITEMS) break;
    if (result != ERROR_SUCCESS) return false;
    // Going on after a failure would find the same subkey at index 0 again without end. What was
    // deleted before stays deleted.
    if (!DeleteKeyTree(root, key + "\\" + name)) return false;
  }
  // A deleted key lives on until its last handle is closed, so this one is closed first.
  handle.reset();
  return RegDeleteKeyA(root, key.c_str()) == ERROR_SUCCESS;
}

// Reaches one level down: on Windows NT, RegDeleteKeyA refuses a key that has subkeys. The first
// subkey that does not go ends the loop, and the last deletion then fails for the same reason.
bool DeleteKeyAndBareSubkeys(HKEY root, const std::string& key) {
  UniqueRegistryKey handle;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, handle.put()) != ERROR_SUCCESS) return false;
  for (;;) {
    char name[261] = {};
    DWORD length = sizeof name;
    if (RegEnumKeyExA(handle.get(), 0, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    const std::string subkey = key + "\\" + name;
    // A link would take its target with it.
    if (LinkOf(root, subkey, nullptr) == LinkState::kLink) {
      LogRefusal(subkey, "a registry link");
      break;
    }
    if (RegDeleteKeyA(root, subkey.c_str()) != ERROR_SUCCESS) break;
  }
  handle.reset();
  return RegDeleteKeyA(root, key.c_str()) == ERROR_SUCCESS;
}

void RemoveRegistryKeys(UninstallDatabase& database) {
  RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\NORVEL TASCOMI\\OEM0F\\ProgramGroups");
  EntryList entries = database.removeSet.List(ListKind::RegistryKeys);
  SortAndUnique(entries);
  // Deeper keys come first, "A\B" before "A", because on Windows NT a parent with subkeys left
  // cannot be deleted singly.
  std::reverse(entries.begin(), entries.end());
  WindowsClassUse classes;
  for (const std::string& entry : entries) {
    std::vector<std::string> parts = SplitAtFirst(CutToWidth(entry, 255), ',', 4);
    if (parts.size() < 3) continue;
    const std::string rootText = Unquoted(parts[0]);
    const std::optional<RegistryRoot> root = ParseRegistryRoot(rootText);
    const std::string key = Unquoted(parts[1]);
    const std::string valueName = Unquoted(parts[2]);
    const std::string flag = parts.size() > 3 ? Unquoted(parts[3]) : std::string();
    if (!root || key.empty()) continue;
    // A value name wins over the flag: "Path" with "1" deletes only the value. Without a name, a
    // flag starting with "1" asks for the tree and anything else for the key alone.
    const RegistryDeletion deletion = !valueName.empty()                 ? RegistryDeletion::kValue
                                      : !flag.empty() && flag[0] == '1' ? RegistryDeletion::kKeyTree
                                                                         : RegistryDeletion::kKey;
    const std::string named = rootText + "\\" + key;
    const RegistryDecision decision = DecideRegistryDeletion(*root, key, deletion, classes);
    if (decision.refusal != Refusal::kNone) {
      LogRefusal(named, RefusalName(decision.refusal));
      continue;
    }
    // The key the rules judged, in the one spelling the registry reads.
    const std::string normal = NormalKeyPath(key);
    const HKEY rootKey = RootKey(*root);
    if (deletion == RegistryDeletion::kValue) {
      UniqueRegistryKey handle;
      if (RegOpenKeyExA(rootKey, normal.c_str(), 0, KEY_SET_VALUE, handle.put()) == ERROR_SUCCESS) {
        RegDeleteValueA(handle.get(), valueName.c_str());
      }
      continue;
    }
    // A refused tree is not a refused key: it is logged, and the single key is still tried below.
    if (decision.treeRefused) LogRefusal(named, RefusalName(Refusal::kWholeTree));
    if (decision.wholeTree) {
      DeleteKeyTree(rootKey, normal);
    } else {
      RegDeleteKeyA(rootKey, normal.c_str());
    }
  }
}

}  // namespace uninstall
