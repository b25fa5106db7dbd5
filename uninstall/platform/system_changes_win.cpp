/*
 * Checks directories for emptiness and leaves work for a later start of the system: a file to
 * delete or a command to run. Windows NT takes the deletion as a delayed move, while Windows 9x
 * and Win32s get lines in INI files; autorun uses the Run key except on Win32s. The functions that
 * find a system or program folder pass a full path on to one that writes the text, so the writing
 * also works on a named file.
 */
#include "uninstall/platform/system_changes_win.h"

#include <windows.h>

#include "common/win/unique_handle.h"
#include "uninstall/platform/path_parts.h"
#include "uninstall/platform/special_directory_win.h"
#include "uninstall/platform/win_handles_win.h"
#include "uninstall/text/ansi_text.h"

namespace uninstall {
namespace {

constexpr const char* kRunKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

// A short write counts as failure too, so true means that the whole text was taken.
bool WriteAll(HANDLE file, const std::string& text) {
  DWORD written = 0;
  return WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
         written == text.size();
}

std::string ProgramDirectory() {
  PathParts parts;
  SpecialDirectory(parts, 2, OsInfo());
  return FolderPath(parts);
}

}  // namespace

bool IsDirectoryEmpty(const std::string& path) {
  if (path.size() < 4) return false;
  std::string pattern = path;
  AddBackslash(pattern);
  pattern += "*.*";
  WIN32_FIND_DATAA entry;
  UniqueFindHandle search(FindFirstFileA(pattern.c_str(), &entry));
  if (!search) return true;
  // FindFirstFile has already filled in one entry, so that one is tested before the next is
  // fetched.
  do {
    if (std::string(entry.cFileName) != "." && std::string(entry.cFileName) != "..") return false;
  } while (FindNextFileA(search.get(), &entry));
  return true;
}

bool DeleteAtRestartNT(const std::string& path) {
  return MoveFileExA(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) != FALSE;
}

void DeleteAtRestartWin9x(const std::string& path) {
  PathParts windows;
  SpecialDirectory(windows, 3, OsInfo());
  AppendWininitEntry(FolderPath(windows) + "WININIT.INI", path);
}

bool AppendWininitEntry(const std::string& wininitPath, const std::string& path) {
  tanz::UniqueFileHandle file(CreateFileA(wininitPath.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                          OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  // OPEN_ALWAYS succeeds for old and new files alike; only the last error tells them apart, so it
  // must be read before another system call changes it.
  const bool isNew = GetLastError() != ERROR_ALREADY_EXISTS;
  if (SetFilePointer(file.get(), 0, nullptr, FILE_END) == INVALID_SET_FILE_POINTER) return false;
  std::string text = isNew ? "[RENAME]\r\n" : "";
  text += "NUL=" + path + "\r\n";
  return WriteAll(file.get(), text);
}

int DeleteAtRestartWin32s(const std::string& path) { return DeleteAtRestartWin32sIn(ProgramDirectory(), path); }

int DeleteAtRestartWin32sIn(const std::string& programDirectory, const std::string& path) {
  std::string dir = programDirectory;
  AddBackslash(dir);
  // Without jwininit.exe nothing would act on the entry, so the INI file is left untouched and the
  // result is 0.
  if (GetFileAttributesA((dir + "jwininit.exe").c_str()) == INVALID_FILE_ATTRIBUTES) return 0;
  return WritePrivateProfileStringA("RENAME", path.c_str(), "NUL", (dir + "jwininit.ini").c_str()) ? 1 : 0;
}

int AddAutorun(const OsInfo& os, const std::string& name, const std::string& command) {
  if (os.IsWin32s()) {
    PathParts windows;
    SpecialDirectory(windows, 3, os);
    return AppendLoadProgram(FolderPath(windows) + "WIN.INI", command);
  }
  UniqueRegistryKey run;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kRunKey, 0, KEY_SET_VALUE, run.put()) != ERROR_SUCCESS) return 0;
  // REG_SZ data includes the terminating null, hence the extra byte: "a.exe" is stored as 6 bytes.
  return RegSetValueExA(run.get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                        static_cast<DWORD>(command.size() + 1)) == ERROR_SUCCESS
             ? 1
             : 0;
}

int AppendLoadProgram(const std::string& iniPath, const std::string& command) {
  char current[MAX_PATH] = {};
  GetPrivateProfileStringA("windows", "Load", "", current, sizeof current, iniPath.c_str());
  std::string load = current;
  if (load.find(command) != std::string::npos) return 1;
  if (!load.empty()) load += ' ';
  load += command;
  // With Load=a.exe and the command b.exe the text is now "a.exe b.exe". A text above kTextMax is
  // given up before the write, so the old value stays.
  if (load.size() > kTextMax) return 0;
  return WritePrivateProfileStringA("windows", "Load", load.c_str(), iniPath.c_str()) ? 1 : 0;
}

}  // namespace uninstall
