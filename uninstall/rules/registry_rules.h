#pragma once
// Which registry keys and values a removal may delete, whatever the script, the removal
// set or a printer property says.
//
// A key is judged by what it is, not by how it is spelt: empty names (doubled, leading or
// trailing backslashes) are dropped, and the views that show one key under several paths
// are read away: HKLM\SOFTWARE\Classes, HKCU\Software\Classes and HKU\<user>_Classes are
// HKEY_CLASSES_ROOT, HKU\<user> is a user's HKEY_CURRENT_USER, and Wow6432Node (the 32-bit
// view) names the same keys as the view it sits in.
//
// The rule:
// - HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER: a root's first two levels are guarded
//   (SOFTWARE, SOFTWARE\Microsoft, a user's Software\<vendor>), except the maker's own
//   key SOFTWARE\NORVEL TASCOMI, which may go when nothing is left in it.
// - HKEY_CLASSES_ROOT holds the registrations of every program and nothing in it says
//   whose a name-keyed class is, so what the maker owns there is what it names by GUID:
//   CLSID, AppID, TypeLib or Interface followed by a full GUID, and what lies below.
//   Those lists themselves, file types (".txt", "*"), classes that a file type names and
//   keys with shell verbs (and all below them) are guarded; another class may lose a key
//   without subkeys or a value.
// - A whole tree (the flag "1") goes only below the maker's key or in a GUID registration.
//   Elsewhere only the key itself is deleted, and the system keeps a key with subkeys.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "uninstall/rules/deletion_rules.h"

namespace uninstall {

enum class RegistryRoot { kLocalMachine, kClassesRoot, kCurrentUser, kUsers };

// "HKLM", "HKCR", "HKCU" or "HKU" (any letter case); nothing for any other text.
std::optional<RegistryRoot> ParseRegistryRoot(std::string_view root);

// A key path as the registry reads it: its names without empty ones, joined by one "\".
std::string NormalKeyPath(std::string_view key);

// Which of the registry's stores a key lies in, once every view is read away.
enum class KeyStore { kMachine, kUser, kClasses };

struct CanonicalKey {
  KeyStore store = KeyStore::kMachine;
  std::vector<std::string> names;
};
CanonicalKey CanonicalRegistryKey(RegistryRoot root, std::string_view key);

// Text that compares equal for every spelling of one key (letter case folded).
std::string CanonicalKeyText(RegistryRoot root, std::string_view key);

enum class RegistryDeletion { kValue, kKey, kKeyTree };

// What the system says about the classes of HKEY_CLASSES_ROOT.
class ClassUse {
 public:
  virtual ~ClassUse() = default;
  // A file type (".x") names the class (a key directly below the root) as its own.
  virtual bool NamedByFileType(const std::string& className) = 0;
  // The key (a path below the root) has shell verbs: a "shell" or "shellex" subkey.
  virtual bool HasShellVerbs(const std::string& keyPath) = 0;
};

struct RegistryDecision {
  Refusal refusal = Refusal::kNone;  // kNone: go ahead
  bool wholeTree = false;            // with subkeys (only when they were asked for and may go)
  bool treeRefused = false;          // subkeys were asked for and may not go: the key alone
};

RegistryDecision CheckRegistryDeletion(RegistryRoot root, std::string_view key, RegistryDeletion deletion,
                                       ClassUse& classes);

// Whether text is a full GUID in braces: {xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}.
bool IsBracedGuid(std::string_view text);

}  // namespace uninstall
