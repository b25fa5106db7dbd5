/*
 * Walks a folder tree depth first through the TreeFiles interface, deletes the files of one name
 * and merges the flags of each level into its caller's result.
 */
#include "uninstall/rules/tree_deletion.h"

#include "uninstall/text/ansi_text.h"

namespace uninstall {

TreeDeletionResult DeleteInTree(TreeFiles& files, const std::string& folder, std::string_view fileName, int depth,
                                bool removeEmptied) {
  TreeDeletionResult result;
  std::string prefix = folder;
  AddBackslash(prefix);
  for (const TreeEntry& entry : files.List(folder)) {
    const std::string path = prefix + entry.name;
    // Tested before isDirectory, so a linked file is left alone just as a linked folder is.
    if (entry.isReparsePoint) {
      files.LogSkipped(path, "reparse point");
      continue;
    }
    if (!entry.isDirectory) {
      if (!TextsEqual(entry.name, fileName)) continue;
      const FileDeletion deletion = files.DeleteFile(path);
      if (deletion == FileDeletion::kDeleted) result.deletedAny = true;
      if (deletion == FileDeletion::kScheduled) result.scheduled = true;
      continue;
    }
    if (depth <= 0 || entry.name.empty() || entry.name.front() == '.') continue;
    const TreeDeletionResult below = DeleteInTree(files, path, fileName, depth - 1, removeEmptied);
    result.scheduled = result.scheduled || below.scheduled;
    result.deletedAny = result.deletedAny || below.deletedAny;
    // A file merely scheduled does not set deletedAny: its folder still holds it until the
    // restart, so no removal is tried.
    if (removeEmptied && below.deletedAny && files.RemoveFolder(path)) result.deletedAny = true;
  }
  return result;
}

}  // namespace uninstall
