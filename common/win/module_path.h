#pragma once
#include <windows.h>

#include <string>

namespace tanz {

// Full path of a loaded module; empty when it cannot be read.
std::string ModuleFileName(HMODULE module);
// The same in UTF-16, whole however long it is; empty when it cannot be read.
std::wstring ModuleFileNameWide(HMODULE module);

// The system directory joined with a file name ("<system dir>\<name>"); empty on failure.
std::string SystemDirectoryFile(const char* name);

}  // namespace tanz
