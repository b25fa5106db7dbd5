/*
 * Finds script files by name or wildcard and supplies the two functions that read them, one for
 * whole files and one for single profile values. The search works through the process's current
 * directory, so it affects relative paths used anywhere else in the process while it runs.
 */
#include "uninstall/platform/script_files_win.h"

#include <windows.h>

#include "common/win/unique_handle.h"
#include "uninstall/platform/path_parts.h"
#include "uninstall/platform/special_directory_win.h"
#include "uninstall/platform/win_handles_win.h"
#include "uninstall/text/ansi_text.h"

namespace uninstall {
namespace {

std::optional<std::string> ReadWholeFile(const std::string& path) {
  tanz::UniqueFileHandle file(
      CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return std::nullopt;
  LARGE_INTEGER size = {};
  // An empty file counts as unreadable, like a missing one. The 64 MiB limit also keeps the size
  // within the DWORD that ReadFile takes.
  if (!GetFileSizeEx(file.get(), &size) || size.QuadPart <= 0 || size.QuadPart > 64 * 1024 * 1024) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
  DWORD read = 0;
  if (!ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) || read == 0) {
    return std::nullopt;
  }
  bytes.resize(read);
  return bytes;
}

std::string ReadProfileString(const std::string& path, const std::string& section, const std::string& key) {
  char buffer[kTextWidth] = {};
  // A missing file, section or key yields the empty default, so it looks the same as an empty
  // value.
  GetPrivateProfileStringA(section.c_str(), key.c_str(), "", buffer, sizeof buffer, path.c_str());
  return CutToWidth(buffer);
}

}  // namespace

void FindScripts(std::vector<std::string>& paths, const std::string& path, const std::string& fileName) {
  if (path.empty()) return;
  PathParts parts;
  SplitPath(path, parts);
  // Only the folder part of path counts: "C:\drv\x.txt" searches "C:\drv\", while "C:\drv" without
  // a final backslash would search the root.
  const std::string directory = FolderPath(parts);
  // The search below gets a bare file name, so the directory has to be current by then.
  if (!directory.empty()) SetCurrentDirectoryA(directory.c_str());
  WIN32_FIND_DATAA entry;
  UniqueFindHandle search(FindFirstFileA(fileName.c_str(), &entry));
  if (search) {
    do {
      if (entry.dwFileAttributes != FILE_ATTRIBUTE_DIRECTORY) paths.push_back(CutToWidth(directory + entry.cFileName));
    } while (FindNextFileA(search.get(), &entry));
  }
  PathParts program;
  // A default OsInfo will do, because id 2 is resolved without looking at the system. This call
  // can throw when the program's own path cannot be resolved.
  SpecialDirectory(program, 2, OsInfo());
  SetCurrentDirectoryA(FolderPath(program).c_str());
}

ScriptReaders WindowsScriptReaders() {
  ScriptReaders readers;
  readers.readFile = &ReadWholeFile;
  readers.readProfileString = &ReadProfileString;
  return readers;
}

}  // namespace uninstall
