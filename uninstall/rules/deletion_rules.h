#pragma once
// Where the removal may delete: the directories it sweeps (the maker's OEMPaths folders)
// and the program groups it empties. A directory is refused when it is a drive root, a
// folder the system or its users own, or holds one; a group when it would leave the
// programs folder. Each refusal has a name for the log.
#include <optional>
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
  kDevicePath,       // "\\?\Volume{...}\", "\\.\pipe\...": no folder of a drive or a share
  kThroughLink,      // a link (reparse point), or a folder below one: it may lead anywhere
  kNotPlainName,     // a file name that names a folder, a pattern or a file elsewhere
  kShortName,        // finds a file of another name (its short 8.3 name)
  kNotAFile,         // a folder or a link where a file was meant
  kGuardedKey,       // a registry root's first two levels, or a list of registrations
  kWholeTree,        // subkeys go only below the maker's own key or a GUID registration
  kClassInUse,       // a file type of HKEY_CLASSES_ROOT, or a class file types or the shell use
  kNotTheProgram,    // an autorun value that starts another program
  kNotText,          // a value read as a key name that is not text
};

const char* RefusalName(Refusal refusal);

// The folders no sweep may take as its directory: the Windows and system folders, Program
// Files (each view) and the profile roots, as the Windows side resolves them. Any
// folder that holds one of them is refused too, since a sweep would reach into it.
using ProtectedFolders = std::vector<std::string>;

// Whether directory (a trailing "\" or not) may be swept. "/" separates as "\" does,
// doubled separators count once, a name's trailing dots and blanks are dropped and the
// prefixes "\\?\", "\\.\" and "\??\" before a drive or "UNC\" are read away, as the file
// system does; other device paths are refused.
Refusal CheckSweepDirectory(std::string_view directory, const ProtectedFolders& protectedFolders);

// Whether a Shortcuts entry's group stays below the programs folder it is appended to:
// not empty, no drive or ":" and no leading separator, no "." or ".." folder.
Refusal CheckShortcutGroup(std::string_view group);

// The folder an OEMPaths value names, with one trailing "\": a value without a trailing
// "\" names that folder, never its parent.
std::string OemPathsFolder(std::string_view value);

// The path without the device prefixes the system reads away ("\\?\C:\x" is "C:\x",
// "\\?\UNC\srv\share" is "\\srv\share"); nothing for another device path.
std::optional<std::string> Win32PathForm(std::string_view path);

// A full path's root ("C:\" or "\\server\share") and every folder down to the path itself,
// each spelt as the path spells it (device prefixes read away); empty for a path that is
// not full or names a dot folder.
std::vector<std::string> FolderChain(std::string_view path);

}  // namespace uninstall
