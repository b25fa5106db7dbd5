#include "uninstall/rules/oem_paths_sweep.h"

namespace uninstall {

TreeDeletionResult SweepOemPathsFolder(TreeFiles& files, std::string_view oemPathsValue, std::string_view fileName,
                                       const ProtectedFolders& protectedFolders) {
  const std::string folder = OemPathsFolder(oemPathsValue);
  const Refusal refusal = CheckSweepDirectory(folder, protectedFolders);
  if (refusal != Refusal::kNone) {
    files.LogSkipped(std::string(oemPathsValue), RefusalName(refusal));
    return TreeDeletionResult();
  }
  TreeDeletionResult result = DeleteInTree(files, folder, fileName, 3, true);
  if (result.deletedAny) {
    std::string withoutSeparator = folder;
    withoutSeparator.pop_back();
    files.RemoveFolder(withoutSeparator);
  }
  return result;
}

}  // namespace uninstall
