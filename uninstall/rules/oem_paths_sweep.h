#pragma once
// Deleting a file from one of the maker's OEMPaths folders: the value names the folder,
// which must pass the sweep rules as written and as resolved; the tree below it goes to
// depth 3, and the folder itself is removed only when this sweep emptied it.
#include <string>
#include <string_view>

#include "uninstall/rules/resolved_folders.h"
#include "uninstall/rules/tree_deletion.h"

namespace uninstall {

// A refused folder is logged with its reason and left alone (the result is then empty).
TreeDeletionResult SweepOemPathsFolder(TreeFiles& files, FolderResolver& resolver, std::string_view oemPathsValue,
                                       std::string_view fileName, const GuardedFolders& guarded);

}  // namespace uninstall
