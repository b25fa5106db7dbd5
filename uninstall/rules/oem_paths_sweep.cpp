/*
 * Deletes a file name from the tree of one folder, but only after CheckSweepFolder has accepted
 * that folder. A refusal is logged under the value as it was given, before anything is deleted.
 */
#include "uninstall/rules/oem_paths_sweep.h"

namespace uninstall {

TreeDeletionResult SweepOemPathsFolder(TreeFiles& files, FolderResolver& resolver, std::string_view oemPathsValue,
                                       std::string_view fileName, const GuardedFolders& guarded) {
  const std::string folder = OemPathsFolder(oemPathsValue);
  const Refusal refusal = CheckSweepFolder(folder, resolver, guarded);
  if (refusal != Refusal::kNone) {
    files.LogSkipped(std::string(oemPathsValue), RefusalName(refusal));
    return TreeDeletionResult();
  }
  TreeDeletionResult result = DeleteInTree(files, folder, fileName, 3, true);
  // Removal of the folder is tried only after this sweep deleted something, so a folder that was
  // already empty stays.
  if (result.deletedAny) {
    std::string withoutSeparator = folder;
    withoutSeparator.pop_back();
    files.RemoveFolder(withoutSeparator);
  }
  return result;
}

}  // namespace uninstall
