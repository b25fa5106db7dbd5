/*
 * Reads the file version of each loaded copy of comctl32.dll and has Comctl6DecisionFor turn the
 * list into a yes or no. The way leads from the process's module list over each module's path to
 * the version resource of that file; a module that fails at one of these steps is left out. A
 * lister installed through the atomic pointer replaces this reading for IsComctl6Loaded, but not
 * for direct callers of ReadLoadedComctlVersions.
 */
#include "scanner/tanzelot/engine/winshared/comctl_loaded.h"

#include <windows.h>
#include <psapi.h>

#include <atomic>
#include <optional>
#include <string>

#include "common/win/whole_list_reader.h"
#include "scanner/tanzelot/engine/winshared/winshared_test_seams.h"

namespace tanz {
namespace {

std::atomic<ComctlVersionLister> g_lister{nullptr};

std::optional<std::vector<HMODULE>> ListOwnModules() {
  const HANDLE process = GetCurrentProcess();
  return ReadWholeList<HMODULE>(
      [process](HMODULE* buffer, std::size_t capacity, std::size_t* held) {
        DWORD bytes_needed = 0;
        // The call also succeeds when the buffer is too small and then reports the bytes needed,
        // so the count can exceed the capacity: 2400 bytes of 8-byte handles are 300 modules
        // against room for 256.
        if (!EnumProcessModules(process, buffer, static_cast<DWORD>(capacity * sizeof(HMODULE)),
                                &bytes_needed)) {
          return false;
        }
        *held = bytes_needed / sizeof(HMODULE);
        return true;
      },
      256);
}

// Empty when the module was unloaded meanwhile.
std::string ModulePath(HMODULE module) {
  constexpr DWORD kLongestPath = 32768;
  std::string path(MAX_PATH, '\0');
  for (;;) {
    // A truncated path returns the full buffer size, so only a smaller length proves the path
    // complete. The buffer doubles from 260 and the last try has 33280 characters.
    const DWORD length = GetModuleFileNameA(module, &path[0], static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    if (path.size() >= kLongestPath) return {};  // truncated even at the longest path
    path.assign(path.size() * 2, '\0');
  }
}

std::optional<FileVersion> ReadFileVersion(const std::string& path) {
  DWORD unused = 0;
  const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &unused);
  if (size == 0) return std::nullopt;
  std::vector<unsigned char> block(size);
  if (!GetFileVersionInfoA(path.c_str(), 0, size, block.data())) return std::nullopt;
  void* value = nullptr;
  UINT value_size = 0;
  // The value points into block, so it must be used before block goes out of scope.
  if (!VerQueryValueA(block.data(), "\\", &value, &value_size) || value == nullptr ||
      value_size < sizeof(VS_FIXEDFILEINFO)) {
    return std::nullopt;
  }
  const auto* info = static_cast<const VS_FIXEDFILEINFO*>(value);
  if (info->dwSignature != VS_FFI_SIGNATURE) return std::nullopt;
  // Each half holds two 16-bit parts: 0x00050052 in the upper one means version 5.82.
  return FileVersion{HIWORD(info->dwFileVersionMS), LOWORD(info->dwFileVersionMS),
                     HIWORD(info->dwFileVersionLS), LOWORD(info->dwFileVersionLS)};
}

}  // namespace

// Passing nullptr brings back the reading of the real modules.
void SetComctlVersionLister(ComctlVersionLister lister) { g_lister.store(lister); }

std::vector<FileVersion> ReadLoadedComctlVersions() {
  std::vector<FileVersion> versions;
  const std::optional<std::vector<HMODULE>> modules = ListOwnModules();
  if (!modules) return versions;
  for (HMODULE module : *modules) {
    const std::string path = ModulePath(module);
    if (path.empty() || !IsComctl32ModulePath(path)) continue;
    if (const std::optional<FileVersion> version = ReadFileVersion(path)) {
      versions.push_back(*version);
    }
  }
  return versions;
}

int IsComctl6Loaded() {
  const ComctlVersionLister installed = g_lister.load();
  return Comctl6DecisionFor(installed ? installed() : ReadLoadedComctlVersions());
}

}  // namespace tanz
