#pragma once
// Symbolic links made on the Linux side of a Wine prefix. Wine's CreateSymbolicLinkA
// answers success but leaves a link that reads nothing, so a test that needs a real link
// (a folder that shows as a reparse point) asks Linux for it: Wine starts Unix programs
// itself, without a handle to wait on, so the caller waits for the result to show.
#include <string>

namespace uninstall::test {

// The Unix path of a Windows path, or empty when not under Wine.
std::string UnixPathOf(const std::string& windowsPath);

// Makes `link` (a Windows path whose folder exists) a Unix symbolic link to the folder
// `target`; true once the link reads as a folder.
bool MakeUnixFolderLink(const std::string& link, const std::string& target);

// Removes the link itself (never what it points to); true once it is gone.
bool RemoveUnixLink(const std::string& link);

}  // namespace uninstall::test
