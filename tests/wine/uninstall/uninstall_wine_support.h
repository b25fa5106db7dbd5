/*
 * Gives a test a folder of its own under the system's temporary path, small helpers to write and
 * read whole files there, and a query for the Spooler's state. The folder is emptied and created
 * when the object is built and removed with its content when the object goes, so the object must
 * outlive every use of its paths. The helpers raise no errors: a failed step shows up in what the
 * test reads afterwards.
 */
#pragma once
// What the uninstaller's Windows tests share: a temporary folder for one test, removed
// with what it holds, and the state of the Spooler service.
#include <windows.h>

#include <string>

namespace uninstall::test {

class TempFolder {
 public:
  explicit TempFolder(const char* name) {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    // GetTempPathA ends its result with a backslash, so none is added. The process id keeps
    // parallel runs apart; Remove clears what an earlier process with the same id may have left.
    path_ = std::string(temp) + name + "_" + std::to_string(GetCurrentProcessId());
    Remove(path_);
    CreateDirectoryA(path_.c_str(), nullptr);
  }
  ~TempFolder() { Remove(path_); }
  // A copy would remove the same folder a second time, while the other object still uses it.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "\\" + name; }

  static void WriteFile(const std::string& path, const std::string& text) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
  }

  static std::string ReadFile(const std::string& path) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // The marker tells a file that cannot be opened from an empty one, which reads as "". Longer
    // files are cut at 65536 bytes.
    if (file == INVALID_HANDLE_VALUE) return "<missing>";
    std::string text(65536, '\0');
    DWORD read = 0;
    ::ReadFile(file, text.data(), static_cast<DWORD>(text.size()), &read, nullptr);
    CloseHandle(file);
    text.resize(read);
    return text;
  }

 private:
  // Works depth first, because RemoveDirectoryA refuses a folder that still holds something.
  static void Remove(const std::string& path) {
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA((path + "\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        const std::string name = entry.cFileName;
        // Following "." or ".." would recurse without end or climb out of the folder. The continue
        // still runs FindNextFileA in the loop condition.
        if (name == "." || name == "..") continue;
        const std::string child = path + "\\" + name;
        // DeleteFileA refuses read-only files, so the attribute is cleared first.
        SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
          Remove(child);
        } else {
          DeleteFileA(child.c_str());
        }
      } while (FindNextFileA(search, &entry));
      // The open search would keep the folder in use, so it is closed before the folder is
      // removed.
      FindClose(search);
    }
    RemoveDirectoryA(path.c_str());
  }

  std::string path_;
};

// The Spooler service's current state (SERVICE_RUNNING, SERVICE_STOPPED, ...), 0 when it
// cannot be read.
inline DWORD SpoolerState() {
  // Asks for no more than the rights to connect and query. A failed open leaves a null handle that
  // skips the later steps and ends in 0, which is not a valid service state.
  SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT);
  SC_HANDLE spooler = manager ? OpenServiceA(manager, "Spooler", SERVICE_QUERY_STATUS) : nullptr;
  SERVICE_STATUS status = {};
  const bool ok = spooler && QueryServiceStatus(spooler, &status);
  if (spooler) CloseServiceHandle(spooler);
  if (manager) CloseServiceHandle(manager);
  return ok ? status.dwCurrentState : 0;
}

}  // namespace uninstall::test
