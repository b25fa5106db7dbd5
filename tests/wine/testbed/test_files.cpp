/*
 * Turns paths relative to the test program into full ones, and tells files from folders.
 */
#include "tests/wine/testbed/test_files.h"

#include <vector>

namespace testbed {

std::string BesideTestProgram(const std::string& relative) {
  std::vector<char> module(MAX_PATH);
  for (;;) {
    DWORD length = GetModuleFileNameA(nullptr, module.data(), static_cast<DWORD>(module.size()));
    if (length == 0) return std::string();
    // A length equal to the buffer size means the path was cut, so the buffer doubles until it
    // fits.
    if (length < module.size()) break;
    module.resize(module.size() * 2);
  }
  std::string joined(module.data());
  // Keeps the last backslash, so the relative part can follow directly.
  joined.erase(joined.find_last_of('\\') + 1);
  joined += relative;
  DWORD needed = GetFullPathNameA(joined.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return joined;
  std::string full(needed, '\0');
  DWORD written = GetFullPathNameA(joined.c_str(), needed, full.data(), nullptr);
  // On failure the joined path is returned unnormalised.
  if (written == 0 || written >= needed) return joined;
  full.resize(written);
  return full;
}

bool FileExists(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace testbed
