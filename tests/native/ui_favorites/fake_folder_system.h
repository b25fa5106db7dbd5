#pragma once
// A file system of paths in memory for the folder decisions: entries are folders or
// files; creating can be refused per path, and folders can be read-only.
#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "scanner/tanzelot/ui/favorites/favorite_folder.h"

namespace tanzelot::test {

class FakeFolderSystem : public FolderSystem {
 public:
  static std::string Key(std::string path) {
    if (path.size() > 3 && path.back() == '\\') path.pop_back();
    for (char& c : path) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return path;
  }
  void AddFolder(const std::string& path) { entries[Key(path)] = PathState::kFolder; }
  void AddFile(const std::string& path) { entries[Key(path)] = PathState::kFile; }

  bool VolumeAnswers(const std::string& root) override { return volumes.count(Key(root)) != 0; }
  PathState StateOf(const std::string& path) override {
    ++calls;
    auto it = entries.find(Key(path));
    return it == entries.end() ? PathState::kMissing : it->second;
  }
  bool CreateFolder(const std::string& path) override {
    ++calls;
    created.push_back(path);
    const std::string key = Key(path);
    const size_t slash = key.rfind('\\');
    if (refuseCreate || slash == std::string::npos) return false;
    // The parent must be a folder (a drive root "x:" stands for "x:\").
    std::string parent = key.substr(0, slash);
    if (parent.size() == 2) parent += '\\';
    auto it = entries.find(parent);
    if (it == entries.end() || it->second != PathState::kFolder) return false;
    entries[key] = PathState::kFolder;
    return true;
  }
  bool FolderWritable(const std::string& folder) override {
    ++calls;
    return readOnly.count(Key(folder)) == 0;
  }

  std::map<std::string, PathState> entries;
  std::set<std::string> volumes = {"c:\\"};
  std::set<std::string> readOnly;
  std::vector<std::string> created;
  bool refuseCreate = false;
  int calls = 0;
};

}  // namespace tanzelot::test
