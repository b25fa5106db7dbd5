#pragma once
// The file system for the tree walks: listing, deleting (or scheduling the deletion for
// the next restart), removing folders and logging what was passed over.
// <windows.h> first: its DeleteFile macro must rename the declaration and the definition alike.
#include <windows.h>

#include "uninstall/os/os_info.h"
#include "uninstall/rules/deletion_rules.h"
#include "uninstall/rules/tree_deletion.h"

namespace uninstall {

class WindowsTreeFiles : public TreeFiles {
 public:
  explicit WindowsTreeFiles(const OsInfo& os) : os_(os) {}
  std::vector<TreeEntry> List(const std::string& folder) override;
  FileDeletion DeleteFile(const std::string& path) override;
  bool RemoveFolder(const std::string& path) override;
  void LogSkipped(const std::string& path, const char* reason) override;

 private:
  OsInfo os_;
};

// Clears read-only, hidden and system, deletes; a file in use (an error above 3) is
// scheduled for the next restart by the system's own means. A folder or a link is left
// alone: only files go.
FileDeletion DeleteOneFile(const std::string& path, const OsInfo& os);

// Deletes the file of a plain name (see CheckPlainFileName) in a folder (with its trailing
// backslash): only when the system finds a file of that very name there, not a folder, a
// link or another file by its short name (those are logged).
FileDeletion DeleteNamedFile(const std::string& folder, const std::string& name, const OsInfo& os);

// The folders no sweep may take: the Windows and system folders, Program Files (each
// view) and the profile roots.
ProtectedFolders SystemProtectedFolders();

}  // namespace uninstall
