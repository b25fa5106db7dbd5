/*
 * Keeps sweeps out of protected folders by comparing path texts as well as file identities.
 * ResolveGuardedFolders gathers both for the protected folders and the folders above them;
 * CheckSweepFolder then tests a candidate against that collection and returns the first refusal it
 * meets.
 */
#include "uninstall/rules/resolved_folders.h"

#include <algorithm>

namespace uninstall {

bool operator==(const FolderIdentity& a, const FolderIdentity& b) {
  return a.volume == b.volume && a.index == b.index;
}

GuardedFolders ResolveGuardedFolders(const ProtectedFolders& folders, FolderResolver& resolver) {
  GuardedFolders guarded;
  for (const std::string& folder : folders) {
    guarded.paths.push_back(folder);
    const ResolvedFolder resolved = resolver.Resolve(folder);
    // Both spellings go into one list, because CheckSweepFolder compares the written text and the
    // resolved path with the same paths.
    if (!resolved.path.empty()) guarded.paths.push_back(resolved.path);
    // When the folder cannot be resolved, the chain is built from its given text instead. Steps
    // without an identity are skipped, and a parent shared by several protected folders is
    // recorded once.
    for (const std::string& above : FolderChain(resolved.path.empty() ? folder : resolved.path)) {
      const ResolvedFolder step = resolver.Resolve(above);
      if (step.identity &&
          std::find(guarded.identities.begin(), guarded.identities.end(), *step.identity) == guarded.identities.end()) {
        guarded.identities.push_back(*step.identity);
      }
    }
  }
  return guarded;
}

Refusal CheckSweepFolder(std::string_view folder, FolderResolver& resolver, const GuardedFolders& guarded) {
  // The written text is judged before the resolver is called, so a folder refused by its text is
  // never looked up.
  const Refusal written = CheckSweepDirectory(folder, guarded.paths);
  if (written != Refusal::kNone) return written;
  const std::optional<std::string> form = Win32PathForm(folder);
  if (!form) return Refusal::kDevicePath;
  const ResolvedFolder resolved = resolver.Resolve(*form);
  // A text the system cannot read as a full path is nothing to sweep.
  if (resolved.path.empty()) return Refusal::kNotAbsolute;
  if (resolved.throughLink) return Refusal::kThroughLink;
  const Refusal real = CheckSweepDirectory(resolved.path, guarded.paths);
  if (real != Refusal::kNone) return real;
  // Catches a guarded folder reached under a path that matches none of the guarded texts. A folder
  // that does not exist has no identity, so only the tests above apply to it.
  if (resolved.identity && std::find(guarded.identities.begin(), guarded.identities.end(), *resolved.identity) !=
                               guarded.identities.end()) {
    return Refusal::kProtectedFolder;
  }
  return Refusal::kNone;
}

Refusal CheckFolderNotLinked(const std::string& folder, FolderResolver& resolver) {
  return resolver.Resolve(folder).throughLink ? Refusal::kThroughLink : Refusal::kNone;
}

}  // namespace uninstall
