/*
 * Does the file system work behind the tree walks and the deletion of single named files. Both
 * kinds of deletion end in DeleteOneFile, which tries at once and otherwise falls back on the
 * restart mechanism of the running Windows family. Named files are first compared with what the
 * system really finds under that name. The list of protected folders is gathered here too, for the
 * rules that judge a directory before it is swept.
 */
#include "uninstall/removal_win/windows_tree_files_win.h"

#include <windows.h>
#include <shlobj.h>

#include "uninstall/platform/refusal_log_win.h"
#include "uninstall/platform/system_changes_win.h"
#include "uninstall/platform/win_handles_win.h"
#include "uninstall/rules/file_name_rules.h"
#include "uninstall/text/ansi_text.h"

namespace uninstall {

// A folder that cannot be read gives the same empty list as an empty one. Links are flagged so
// that the caller can tell them from real folders.
std::vector<TreeEntry> WindowsTreeFiles::List(const std::string& folder) {
  std::vector<TreeEntry> entries;
  std::string pattern = folder;
  if (!EndsWithBackslash(pattern)) pattern += '\\';
  // This pattern also matches names without a dot.
  pattern += "*.*";
  WIN32_FIND_DATAA data = {};
  UniqueFindHandle find(FindFirstFileA(pattern.c_str(), &data));
  if (!find) return entries;
  do {
    const std::string name = data.cFileName;
    if (name == "." || name == "..") continue;
    entries.push_back({name, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                       (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0});
  } while (FindNextFileA(find.get(), &data));
  return entries;
}

FileDeletion DeleteOneFile(const std::string& path, const OsInfo& os) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return FileDeletion::kNotDeleted;
  // A folder would lose its attributes and be queued for deletion at the restart; a link
  // would pass the attributes on to what it leads to.
  if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) return FileDeletion::kNotDeleted;
  // DeleteFileA refuses a read-only file, so the attributes must be cleared first.
  SetFileAttributesA(path.c_str(),
                     attributes & ~(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
  if (DeleteFileA(path.c_str())) return FileDeletion::kDeleted;
  const DWORD error = GetLastError();
  // Errors up to 3 include file and path not found, where nothing is left to schedule. Others,
  // such as 5 (access denied) or 32 (in use), go on to the restart.
  if (error <= ERROR_PATH_NOT_FOUND) return FileDeletion::kNotDeleted;
  const int code = os.VersionCode();
  if (code == 1 || code == 4) {
    DeleteAtRestartWin32s(path);
  } else if (code == 2 || code == 3 || code == 7) {
    // Only the NT branch below has a result to check; the other two count as scheduled.
    DeleteAtRestartWin9x(path);
  } else if (!DeleteAtRestartNT(path)) {
    return FileDeletion::kNotDeleted;
  }
  return FileDeletion::kScheduled;
}

FileDeletion DeleteNamedFile(const std::string& folder, const std::string& name, const OsInfo& os) {
  const std::string path = folder + name;
  WIN32_FIND_DATAA data = {};
  UniqueFindHandle find(FindFirstFileA(path.c_str(), &data));
  if (!find) return FileDeletion::kNotDeleted;
  // The search reports the long name even when asked by the short one: "LONGNA~1.TXT" may find
  // "longname.txt", and the check then refuses it.
  const FoundFile found{data.cFileName, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                        (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0};
  if (const Refusal refusal = CheckFoundFile(name, found); refusal != Refusal::kNone) {
    LogRefusal(path, RefusalName(refusal));
    return FileDeletion::kNotDeleted;
  }
  return DeleteOneFile(folder + found.name, os);
}

FileDeletion WindowsTreeFiles::DeleteFile(const std::string& path) { return DeleteOneFile(path, os_); }

// RemoveDirectoryA takes only an empty folder, so the contents must go first.
bool WindowsTreeFiles::RemoveFolder(const std::string& path) { return RemoveDirectoryA(path.c_str()) != FALSE; }

void WindowsTreeFiles::LogSkipped(const std::string& path, const char* reason) {
  LogRefusal(path, reason);
}

// A folder that cannot be resolved is left out. One listed twice does no harm, since the list is
// only compared against.
ProtectedFolders SystemProtectedFolders() {
  ProtectedFolders folders;
  char path[MAX_PATH] = {};
  if (GetWindowsDirectoryA(path, MAX_PATH) > 0) folders.push_back(path);
  if (GetSystemDirectoryA(path, MAX_PATH) > 0) folders.push_back(path);
  for (const int csidl : {CSIDL_PROGRAM_FILES, CSIDL_PROGRAM_FILESX86, CSIDL_PROFILE, CSIDL_COMMON_APPDATA,
                          CSIDL_APPDATA, CSIDL_PROGRAMS, CSIDL_COMMON_PROGRAMS}) {
    if (SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path) == S_OK) folders.push_back(path);
  }
  char profiles[MAX_PATH] = {};
  DWORD size = MAX_PATH;
  if (RegGetValueA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList",
                   "ProfilesDirectory", RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ, nullptr, profiles, &size) ==
      ERROR_SUCCESS) {
    char expanded[MAX_PATH] = {};
    if (ExpandEnvironmentStringsA(profiles, expanded, MAX_PATH) > 0) folders.push_back(expanded);
  }
  return folders;
}

}  // namespace uninstall
