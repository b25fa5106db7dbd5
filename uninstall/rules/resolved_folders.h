#pragma once
// Folders by what they resolve to. One folder has many spellings: a short 8.3 name, a
// subst drive, a share of a local drive, a link. A folder taken from the registry is
// therefore compared with the protected folders by its full long path and by its identity
// on its volume, and refused when a link lies on its way. The Windows side resolves; the
// decisions are made here.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "uninstall/rules/deletion_rules.h"

namespace uninstall {

// A folder's file id on its volume: equal ids are one folder, however each is spelt.
struct FolderIdentity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
};
bool operator==(const FolderIdentity& a, const FolderIdentity& b);

struct ResolvedFolder {
  std::string path;                         // full and long; empty when it cannot be resolved
  bool throughLink = false;                 // it, or a folder above it, is a reparse point
  std::optional<FolderIdentity> identity;  // when the folder exists
};

class FolderResolver {
 public:
  virtual ~FolderResolver() = default;
  virtual ResolvedFolder Resolve(const std::string& path) = 0;
};

// The protected folders as given and as resolved, and the identity of each of them and of
// every folder that holds one (a sweep there would reach into it).
struct GuardedFolders {
  ProtectedFolders paths;
  std::vector<FolderIdentity> identities;
};
GuardedFolders ResolveGuardedFolders(const ProtectedFolders& folders, FolderResolver& resolver);

// Whether a folder named by outside text may be swept: the text rules on the text and on
// what it resolves to, no link on its way, and an identity that no guarded folder has.
Refusal CheckSweepFolder(std::string_view folder, FolderResolver& resolver, const GuardedFolders& guarded);

// Whether files named by outside text may be deleted in a folder built from outside text
// (a program group): it must be neither a link nor below one, which could lead anywhere.
Refusal CheckFolderNotLinked(const std::string& folder, FolderResolver& resolver);

}  // namespace uninstall
