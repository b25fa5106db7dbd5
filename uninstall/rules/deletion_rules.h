#pragma once
// Where the removal may delete: the directories it sweeps (the maker's OEMPaths folders)
// and the program groups it empties. A directory is refused when it is a drive root, a
// folder the system or its users own, or holds one; a group when it would leave the
// programs folder. Each refusal has a name for the log.
#include <string>
#include <string_view>
#include <vector>

namespace uninstall {

enum class Refusal {
  kNone,
  kNotAbsolute,      // relative, drive-relative ("C:x") or empty: the current folder decides
  kDotFolder,        // holds "." or ".." (or only dots): it may name another folder
  kDriveRoot,        // "C:\" or "\\server\share"
  kProtectedFolder,  // a protected folder, or one that holds it
  kLeavesGroupFolder,
};

const char* RefusalName(Refusal refusal);

// The folders no sweep may take as its directory: the Windows and system folders, Program
// Files (each view) and the profile roots, as the Windows side resolves them. Any
// folder that holds one of them is refused too, since a sweep would reach into it.
using ProtectedFolders = std::vector<std::string>;

// Whether directory (a trailing "\" or not) may be swept. "/" separates as "\" does, and
// doubled separators count once, as they do for the file system.
Refusal CheckSweepDirectory(std::string_view directory, const ProtectedFolders& protectedFolders);

// Whether a Shortcuts entry's group stays below the programs folder it is appended to:
// not empty, no drive or ":" and no leading separator, no "." or ".." folder.
Refusal CheckShortcutGroup(std::string_view group);

// The folder an OEMPaths value names, with one trailing "\": a value without a trailing
// "\" names that folder, never its parent.
std::string OemPathsFolder(std::string_view value);

}  // namespace uninstall
