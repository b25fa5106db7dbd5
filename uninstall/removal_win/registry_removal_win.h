#pragma once
// Deleting registry keys and values named by the remove set or read from printers, each
// decided by the registry rules on the key as written and on the key its links lead to.
#include <windows.h>

#include <set>
#include <string>

#include "uninstall/database/uninstall_database.h"
#include "uninstall/rules/registry_rules.h"

namespace uninstall {

// The classes of HKEY_CLASSES_ROOT as this machine uses them; the file types' classes are
// read once.
class WindowsClassUse : public ClassUse {
 public:
  bool NamedByFileType(const std::string& className) override;
  bool HasShellVerbs(const std::string& keyPath) override;

 private:
  bool loaded_ = false;
  std::set<std::string> fileTypeClasses_;  // letter case folded
};

HKEY RootKey(RegistryRoot root);

// The rules on the key as written and, when a registry link lies on its way, on the key
// it leads to: refused when either is, a whole tree only when both allow one.
RegistryDecision DecideRegistryDeletion(RegistryRoot root, const std::string& key, RegistryDeletion deletion,
                                        ClassUse& classes);

// Deletes a key and all its subkeys; false when it could not be opened or deleted. A
// registry link inside it is neither followed nor deleted (it is logged), so the key
// holding it stays.
bool DeleteKeyTree(HKEY root, const std::string& key);

// Deletes a key's subkeys one by one, each only when it has none of its own (stopping at
// the first that stays, or at a link), then the key.
bool DeleteKeyAndBareSubkeys(HKEY root, const std::string& key);

void RemoveRegistryKeys(UninstallDatabase& database);

}  // namespace uninstall
