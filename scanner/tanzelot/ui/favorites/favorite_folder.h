#pragma once
// The folder of the favourites files: the remembered one when it still exists, else a
// default folder made on demand, with a numeric suffix where a name is taken by a file
// or cannot be created. Paths are Windows paths ('\\'); the file system is a seam, so
// the decisions run natively and the Windows side supplies the real calls.
#include <string>

namespace tanzelot {

enum class PathState { kMissing, kAccessDenied, kFolder, kFile };

class FolderSystem {
 public:
  virtual ~FolderSystem() = default;
  // The volume of a drive root ("X:\\") answers an information query.
  virtual bool VolumeAnswers(const std::string& root) = 0;
  virtual PathState StateOf(const std::string& path) = 0;
  virtual bool CreateFolder(const std::string& path) = 0;
  // A probe file can be written to the folder and read back.
  virtual bool FolderWritable(const std::string& folder) = 0;
};

// Attempts of one EnsureFolder over all its levels and suffixes: the recursion over the
// parents multiplies the suffix loops, so they share one bound.
constexpr int kEnsureFolderBudget = 64;

// Makes sure a writable folder exists at `path` or, where a level cannot be created, at
// the same path with "_0", "_1", ... on that level. 0 with the final folder and a
// trailing backslash in *out; -1 (with *out untouched) when none could be made.
int EnsureFolder(FolderSystem& fs, const std::string& path, std::string* out);

// The default folder: application data, the maker's folder, the device name, "Scanner".
std::string DefaultFavoriteFolder(const std::string& appDataFolder, const std::string& deviceName);

// The initial folder of the file dialogs, with a trailing backslash: the remembered one
// when an entry of that name exists, else the default folder as EnsureFolder leaves it
// (the path as built when no folder could be made).
std::string ChooseFavoriteFolder(FolderSystem& fs, const std::string& rememberedFolder,
                                 const std::string& appDataFolder, const std::string& deviceName);

// The folder part of a file path, without the trailing backslash.
std::string FolderOfFile(const std::string& path);

}  // namespace tanzelot
