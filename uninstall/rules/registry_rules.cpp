/*
 * Decides whether a registry key or value may be deleted and whether subkeys may go with it.
 * CanonicalRegistryKey reduces root and path to a store and a list of names, and
 * CheckRegistryDeletion judges those instead of the spelling. Keys of the classes store go on to
 * CheckClassesKey, which may put questions to the ClassUse object; machine and user keys are
 * judged by their depth and the maker's prefix alone.
 */
#include "uninstall/rules/registry_rules.h"

#include "uninstall/text/ansi_text.h"

namespace uninstall {
namespace {

constexpr const char* kMakerKey[] = {"SOFTWARE", "NORVEL TASCOMI"};
// The lists of registrations keyed by GUID.
constexpr const char* kGuidLists[] = {"CLSID", "AppID", "TypeLib", "Interface"};

std::vector<std::string> KeyNames(std::string_view key) {
  const std::vector<std::string_view> names = NonEmptyNames(key, "\\");
  return std::vector<std::string>(names.begin(), names.end());
}

bool Is(const std::vector<std::string>& names, std::size_t index, const char* name) {
  // An index past the end is simply no match, so callers can ask for the second name of a one-name
  // path.
  return names.size() > index && TextsEqual(names[index], name);
}

bool HasSuffix(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && TextsEqual(text.substr(text.size() - suffix.size()), suffix);
}

// Reads away the views that show a key under a second path, until none is left.
void ReadViewsAway(CanonicalKey& key) {
  std::vector<std::string>& names = key.names;
  // Removing one view can uncover another, hence the loop. In the machine store,
  // SOFTWARE\Wow6432Node\Classes\Wow6432Node\CLSID first loses its second name, then becomes
  // Wow6432Node\CLSID in the classes store, and ends as CLSID. The loop ends because each change
  // shortens the list.
  for (bool changed = true; changed;) {
    changed = false;
    if (key.store == KeyStore::kClasses) {
      if (Is(names, 0, "Wow6432Node")) {
        names.erase(names.begin());
        changed = true;
      }
      continue;
    }
    if (Is(names, 0, "SOFTWARE") && Is(names, 1, "Wow6432Node")) {
      names.erase(names.begin() + 1);
      changed = true;
    } else if (Is(names, 0, "SOFTWARE") && Is(names, 1, "Classes")) {
      names.erase(names.begin(), names.begin() + 2);
      key.store = KeyStore::kClasses;
      changed = true;
    }
  }
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool StartsWithMakerKey(const std::vector<std::string>& names) {
  return Is(names, 0, kMakerKey[0]) && Is(names, 1, kMakerKey[1]);
}

std::string Joined(const std::vector<std::string>& names, std::size_t count) {
  std::string path;
  for (std::size_t i = 0; i < count && i < names.size(); ++i) {
    if (i > 0) path += '\\';
    path += names[i];
  }
  return path;
}

RegistryDecision Allowed(RegistryDeletion deletion, bool treeMayGo) {
  RegistryDecision decision;
  // A tree that may not go is no refusal: refusal stays kNone and treeRefused tells the caller to
  // delete the key alone. For kKey and kValue both flags stay false.
  if (deletion == RegistryDeletion::kKeyTree) {
    decision.wholeTree = treeMayGo;
    decision.treeRefused = !treeMayGo;
  }
  return decision;
}

RegistryDecision Refused(Refusal refusal) {
  RegistryDecision decision;
  decision.refusal = refusal;
  return decision;
}

RegistryDecision CheckClassesKey(const std::vector<std::string>& names, RegistryDeletion deletion, ClassUse& classes) {
  if (names.empty()) return Refused(Refusal::kGuardedKey);
  for (const char* list : kGuidLists) {
    if (!TextsEqual(names[0], list)) continue;
    // CLSID\{guid} and keys below it pass with their tree. CLSID alone, or CLSID followed by some
    // other name, is refused here and does not fall through to the rules for name-keyed classes.
    if (names.size() >= 2 && IsBracedGuid(names[1])) return Allowed(deletion, true);
    return Refused(Refusal::kGuardedKey);
  }
  // Reading the first character relies on KeyNames having dropped empty names.
  const char first = names[0].front();
  if (first == '.' || first == '*') return Refused(Refusal::kClassInUse);
  if (classes.NamedByFileType(names[0])) return Refused(Refusal::kClassInUse);
  std::string path;
  // Asks about each level from the class down: for A\B\C the paths are A, A\B and A\B\C, so shell
  // verbs on a parent also guard the keys below it.
  for (const std::string& name : names) {
    if (!path.empty()) path += '\\';
    path += name;
    if (classes.HasShellVerbs(path)) return Refused(Refusal::kClassInUse);
  }
  return Allowed(deletion, false);
}

}  // namespace

std::optional<RegistryRoot> ParseRegistryRoot(std::string_view root) {
  if (TextsEqual(root, "HKLM")) return RegistryRoot::kLocalMachine;
  if (TextsEqual(root, "HKCR")) return RegistryRoot::kClassesRoot;
  if (TextsEqual(root, "HKCU")) return RegistryRoot::kCurrentUser;
  if (TextsEqual(root, "HKU")) return RegistryRoot::kUsers;
  return std::nullopt;
}

std::string NormalKeyPath(std::string_view key) {
  const std::vector<std::string> names = KeyNames(key);
  return Joined(names, names.size());
}

CanonicalKey CanonicalRegistryKey(RegistryRoot root, std::string_view key) {
  CanonicalKey canonical;
  canonical.names = KeyNames(key);
  switch (root) {
    case RegistryRoot::kLocalMachine: canonical.store = KeyStore::kMachine; break;
    case RegistryRoot::kClassesRoot: canonical.store = KeyStore::kClasses; break;
    case RegistryRoot::kCurrentUser: canonical.store = KeyStore::kUser; break;
    case RegistryRoot::kUsers:
      // Each user's hive is that user's HKEY_CURRENT_USER; "<user>_Classes" is the
      // user's part of HKEY_CLASSES_ROOT. HKU and a hive itself are guarded as roots.
      if (canonical.names.empty()) {
        canonical.store = KeyStore::kUser;
      } else {
        // The hive name picks the store and is then dropped, so HKU\<user>\Software\X and
        // HKCU\Software\X end up with the same names, whoever the user is.
        canonical.store = HasSuffix(canonical.names[0], "_Classes") ? KeyStore::kClasses : KeyStore::kUser;
        canonical.names.erase(canonical.names.begin());
      }
      break;
  }
  // Has to follow the removal of the hive name, because the views are looked for from the first
  // name on.
  ReadViewsAway(canonical);
  return canonical;
}

std::string CanonicalKeyText(RegistryRoot root, std::string_view key) {
  const CanonicalKey canonical = CanonicalRegistryKey(root, key);
  std::string text = canonical.store == KeyStore::kMachine ? "HKLM" : canonical.store == KeyStore::kUser ? "HKCU" : "HKCR";
  for (const std::string& name : canonical.names) {
    text += '\\';
    text += name;
  }
  return FoldCase(text);
}

RegistryDecision CheckRegistryDeletion(RegistryRoot root, std::string_view key, RegistryDeletion deletion,
                                       ClassUse& classes) {
  const CanonicalKey canonical = CanonicalRegistryKey(root, key);
  const std::vector<std::string>& names = canonical.names;
  if (canonical.store == KeyStore::kClasses) return CheckClassesKey(names, deletion, classes);
  // Has to come before the depth test, which would refuse the maker's key for having only two
  // names. That key itself may go without subkeys; from the third name on, the tree may go too.
  if (StartsWithMakerKey(names)) return Allowed(deletion, names.size() > 2);
  // Values are held to the same depth as keys: SOFTWARE\Vendor has two names and is refused, while
  // SOFTWARE\Vendor\App has three and may go, though without its subkeys.
  if (names.size() < 3) return Refused(Refusal::kGuardedKey);
  return Allowed(deletion, false);
}

bool IsBracedGuid(std::string_view text) {
  // {8-4-4-4-12}
  if (text.size() != 38 || text.front() != '{' || text.back() != '}') return false;
  // The 38 characters are 32 hex digits, four dashes and two braces. With the brace at index 0,
  // the first eight digits fill 1 to 8, which puts the first dash at 9 and the others five apart.
  for (std::size_t i = 1; i < 37; ++i) {
    const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
    if (dash ? text[i] != '-' : !IsHex(text[i])) return false;
  }
  return true;
}

}  // namespace uninstall
