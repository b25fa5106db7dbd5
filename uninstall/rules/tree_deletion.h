#pragma once
// Deleting a file by name in a folder tree (the Files entries in the searched and the
// OEMPaths folders). The walk never follows a reparse point (a link may lead anywhere,
// even to a drive root), and it removes only the subfolders it emptied itself: a folder
// that was empty before the run belongs to someone else.
#include <string>
#include <string_view>
#include <vector>

namespace uninstall {

struct TreeEntry {
  std::string name;
  bool isDirectory = false;
  bool isReparsePoint = false;
};

enum class FileDeletion { kDeleted, kScheduled, kNotDeleted };

// The file system as the walk uses it; the Windows side and the tests provide one.
class TreeFiles {
 public:
  virtual ~TreeFiles() = default;
  // The entries of a folder, without "." and "..".
  virtual std::vector<TreeEntry> List(const std::string& folder) = 0;
  // Deletes a file now, or schedules it for the next restart when it is in use.
  virtual FileDeletion DeleteFile(const std::string& path) = 0;
  // Removes a folder; fails when it is not empty.
  virtual bool RemoveFolder(const std::string& path) = 0;
  // One line for the log: a path the walk did not enter or delete, and why.
  virtual void LogSkipped(const std::string& path, const char* reason) = 0;
};

struct TreeDeletionResult {
  bool scheduled = false;  // a deletion waits for the next restart
  bool deletedAny = false;  // a file or a folder of the tree is gone
};

// Deletes every file named fileName (any letter case) in folder and, depth levels down,
// in its subfolders (names starting with "." are passed over). With removeEmptied, a
// subfolder in which something was deleted is removed afterwards when it is now empty.
TreeDeletionResult DeleteInTree(TreeFiles& files, const std::string& folder, std::string_view fileName, int depth,
                                bool removeEmptied);

}  // namespace uninstall
