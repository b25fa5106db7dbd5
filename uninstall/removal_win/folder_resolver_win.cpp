/*
 * Turns a folder's text into facts that can be compared: one normal path, a mark for links on the
 * way and a file id. Resolve builds the path first, then checks the attributes along FolderChain
 * and reads the id; a path that cannot be normalised gives an empty result.
 */
#include "uninstall/removal_win/folder_resolver_win.h"

#include <windows.h>

#include "common/win/unique_handle.h"
#include "uninstall/text/ansi_text.h"

namespace uninstall {
namespace {

std::string FullPath(const std::string& path) {
  char full[MAX_PATH] = {};
  const DWORD n = GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
  if (n == 0 || n >= MAX_PATH) return {};
  char longer[MAX_PATH] = {};
  // Fails for a folder that does not exist; the full path without long names is then used.
  const DWORD m = GetLongPathNameA(full, longer, MAX_PATH);
  std::string resolved = m > 0 && m < MAX_PATH ? std::string(longer, m) : std::string(full, n);
  // One form for a folder: no trailing separator but on a drive's root.
  while (resolved.size() > 3 && EndsWithBackslash(resolved)) resolved.pop_back();
  return resolved;
}

std::optional<FolderIdentity> IdentityOf(const std::string& path) {
  // FILE_FLAG_BACKUP_SEMANTICS is needed to open a folder at all. Without
  // FILE_FLAG_OPEN_REPARSE_POINT a link is followed, so the id is that of its target.
  tanz::UniqueFileHandle folder(CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION information = {};
  if (!folder || !GetFileInformationByHandle(folder.get(), &information)) return std::nullopt;
  FolderIdentity identity;
  identity.volume = information.dwVolumeSerialNumber;
  identity.index = (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
  return identity;
}

}  // namespace

ResolvedFolder WindowsFolderResolver::Resolve(const std::string& path) {
  ResolvedFolder resolved;
  resolved.path = FullPath(path);
  if (resolved.path.empty()) return resolved;
  for (const std::string& folder : FolderChain(resolved.path)) {
    const DWORD attributes = GetFileAttributesA(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) break;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) resolved.throughLink = true;
  }
  resolved.identity = IdentityOf(resolved.path);
  return resolved;
}

}  // namespace uninstall
