#pragma once
// A folder tree in memory for the uninstaller's sweeps.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "uninstall/rules/tree_deletion.h"

namespace uninstall::test {

// Folders by full path, each with its entries; files are names without an entry of
// their own. Records every deletion, removal and skip.
class FakeTreeFiles : public TreeFiles {
 public:
  // A folder, listed in its parent unless the parent already holds that name (a link).
  void AddFolder(const std::string& path) {
    folders_[path];
    const std::size_t cut = path.rfind('\\');
    if (cut == std::string::npos || !folders_.count(path.substr(0, cut))) return;
    std::vector<TreeEntry>& parent = folders_[path.substr(0, cut)];
    for (const TreeEntry& e : parent) {
      if (e.name == path.substr(cut + 1)) return;
    }
    parent.push_back({path.substr(cut + 1), true, false});
  }
  void AddEntry(const std::string& folder, TreeEntry entry) { folders_[folder].push_back(entry); }
  void Schedule(const std::string& path) { inUse_.insert(path); }

  std::vector<TreeEntry> List(const std::string& folder) override {
    std::string key = folder;
    if (!key.empty() && key.back() == '\\') key.pop_back();
    listed.push_back(key);
    const auto it = folders_.find(key);
    return it == folders_.end() ? std::vector<TreeEntry>() : it->second;
  }
  FileDeletion DeleteFile(const std::string& path) override {
    if (inUse_.count(path)) {
      scheduled.push_back(path);
      return FileDeletion::kScheduled;
    }
    deleted.push_back(path);
    Erase(path);
    return FileDeletion::kDeleted;
  }
  bool RemoveFolder(const std::string& path) override {
    const auto it = folders_.find(path);
    if (it == folders_.end() || !it->second.empty()) return false;
    removed.push_back(path);
    folders_.erase(it);
    Erase(path);
    return true;
  }
  void LogSkipped(const std::string& path, const char* reason) override { skipped.push_back(path + ": " + reason); }

  std::vector<std::string> listed, deleted, scheduled, removed, skipped;

 private:
  void Erase(const std::string& path) {
    const std::size_t cut = path.rfind('\\');
    std::vector<TreeEntry>& entries = folders_[path.substr(0, cut)];
    for (auto e = entries.begin(); e != entries.end(); ++e) {
      if (e->name == path.substr(cut + 1)) {
        entries.erase(e);
        return;
      }
    }
  }

  std::map<std::string, std::vector<TreeEntry>> folders_;
  std::set<std::string> inUse_;
};

}  // namespace uninstall::test
