#pragma once
// Paths of the build's Windows binaries as the test program sees them.
#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>

namespace testbed {

// A full, normalised path relative to the folder of the running test program.
std::string BesideTestProgram(const std::string& relative);

bool FileExists(const std::string& path);

struct LibraryCloser {
  void operator()(HMODULE module) const { FreeLibrary(module); }
};
using UniqueLibrary = std::unique_ptr<std::remove_pointer_t<HMODULE>, LibraryCloser>;

}  // namespace testbed
