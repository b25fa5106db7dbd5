#pragma once
// Finding uninstall scripts on disk and the readers ParseScript uses on Windows.
#include <string>
#include <vector>

#include "uninstall/script/script_parser.h"

namespace uninstall {

// Appends the full path of every entry named fileName (wildcards allowed) in the
// directory of path whose attributes are not exactly "directory". The current directory
// is the program's own afterwards. An empty path does nothing.
void FindScripts(std::vector<std::string>& paths, const std::string& path, const std::string& fileName);

// A whole file opened without sharing, and GetPrivateProfileStringA (259 characters).
ScriptReaders WindowsScriptReaders();

}  // namespace uninstall
