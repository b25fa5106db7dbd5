/*
 * Creates the program folder level by level and copies the files of the source folder into it. An
 * empty path, from either function's joins or from a failed folder query, ends the work early or
 * skips the one file. Failures on single files are passed over, so the copy goes on with the rest.
 */
#include "fax/install/win/driver_files_win.h"

#include <windows.h>
#include <shlobj.h>

#include "fax/install/core/program_folder.h"
#include "fax/install/core/source_folder.h"
#include "fax/install/win/install_seams.h"

namespace faxinstall {

namespace {

// Closes the search handle on every way out, exceptions included; a copy would close it twice.
class ScopedFind {
 public:
  explicit ScopedFind(HANDLE find) : find_(find) {}
  ScopedFind(const ScopedFind&) = delete;
  ScopedFind& operator=(const ScopedFind&) = delete;
  ~ScopedFind() {
    if (find_ != INVALID_HANDLE_VALUE) FindClose(find_);
  }
  HANDLE get() const { return find_; }

 private:
  HANDLE find_;
};

bool IsFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The count includes the first try: folderAttempts of 3 means three tries with two pauses between
// them.
bool MakeLevel(const std::string& path) {
  const InstallTimings& timings = CurrentTimings();
  for (int attempt = 1;; ++attempt) {
    if (CreateDirectoryA(path.c_str(), nullptr)) return true;
    // A plain file of that name gives the same error, hence IsFolder. The error is read first
    // because the attribute query may overwrite it.
    if (GetLastError() == ERROR_ALREADY_EXISTS && IsFolder(path)) return true;
    if (attempt >= timings.folderAttempts) return false;
    Sleep(timings.folderRetryMs);
  }
}

}  // namespace

std::string MakeProgramFolder() {
  char programFiles[MAX_PATH] = {};
  if (!SHGetSpecialFolderPathA(nullptr, programFiles, CSIDL_PROGRAM_FILES, FALSE)) return {};
  const std::vector<std::string> levels = ProgramFolderLevels(programFiles);
  if (levels.empty()) return {};
  for (const std::string& level : levels) {
    // A level cannot be made without its parent, so the deeper ones are not tried.
    if (!MakeLevel(level)) break;
  }
  return levels.back();
}

void CopyDriverFiles(const std::string& sourceFolder, const std::string& programFolder) {
  const std::string pattern = JoinPath(sourceFolder, "*.*");
  if (pattern.empty() || programFolder.empty()) return;
  WIN32_FIND_DATAA found;
  ScopedFind find(FindFirstFileA(pattern.c_str(), &found));
  if (find.get() == INVALID_HANDLE_VALUE) return;
  do {
    // In a do-while, continue still runs FindNextFileA, so the search moves on past subfolders,
    // "." and "..".
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    const std::string from = JoinPath(sourceFolder, found.cFileName);
    const std::string to = JoinPath(programFolder, found.cFileName);
    if (from.empty() || to.empty()) continue;
    if (CopyFileA(from.c_str(), to.c_str(), FALSE)) {
      // CopyFileA carries attributes over; a read-only copy would make the next overwrite fail.
      SetFileAttributesA(to.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
  } while (FindNextFileA(find.get(), &found));
}

}  // namespace faxinstall
