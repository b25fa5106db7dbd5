#pragma once
// Well-known directories by number (1 to 35) into a PathParts, and the path object's
// file operations.
#include <string>

#include "uninstall/os/os_info.h"
#include "uninstall/platform/path_parts.h"

namespace uninstall {

constexpr int kFirstSpecialDirectory = 1;
constexpr int kLastSpecialDirectory = 35;

// Empties the parts, resolves the id (nothing for an id outside 1 to 35, or a directory
// the system does not have) and splits the result. Always 1; ids 1 and 2 throw
// CFileSpecException(1) when the program's own path cannot be resolved.
int SpecialDirectory(PathParts& parts, int id, const OsInfo& os);

// 1 when the file named by file name + extension is found along searchPath; the found
// path is then split into the parts.
int SearchFile(PathParts& parts, const std::string& searchPath);

// 1 when drive + directory + file name + extension opens as an existing file.
int Exists(const PathParts& parts);

// A shell folder by CSIDL with a trailing backslash; empty when unavailable or not
// shorter than size.
std::string ShellFolderPath(int csidl, std::size_t size);

// The colour directory with a trailing backslash: GetColorDirectoryA of the colour
// library in the system directory, else the system directory's "Color" folder, created
// when missing.
std::string ColorDirectory(const OsInfo& os);
// The same with the colour library taken from libraryPath.
std::string ColorDirectoryFrom(const std::string& libraryPath, const OsInfo& os);

}  // namespace uninstall
