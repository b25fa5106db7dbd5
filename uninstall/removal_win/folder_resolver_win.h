#pragma once
// What a folder's text resolves to on this machine: its full long path (the system's own
// reading of ".", "..", "/", trailing dots and blanks and short 8.3 names), whether a
// reparse point lies on its way, and its file id on its volume.
#include "uninstall/rules/resolved_folders.h"

namespace uninstall {

class WindowsFolderResolver : public FolderResolver {
 public:
  ResolvedFolder Resolve(const std::string& path) override;
};

}  // namespace uninstall
