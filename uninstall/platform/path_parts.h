#pragma once
// A path held as its parts: drive ("C:"), directory (with its trailing backslash), file
// name and extension (with its dot); the full path is built on demand.
#include <string>

namespace uninstall {

struct PathParts {
  std::string drive;
  std::string directory;
  std::string fileName;
  std::string extension;
  std::string fullPath;

  void Clear() { *this = PathParts(); }
};

// Splits a path into drive, directory, file name and extension (double-byte aware).
void SplitPath(const std::string& path, PathParts& parts);

// drive + directory.
const std::string& FolderPath(PathParts& parts);

// Adds name (when not empty) as a subfolder of the directory, with backslashes around it
// as needed; returns drive + directory + file name + extension.
const std::string& AppendSubfolder(PathParts& parts, const std::string& name);

// drive + directory + file name + extension.
std::string FilePath(const PathParts& parts);

}  // namespace uninstall
