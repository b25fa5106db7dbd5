/*
 * Gives the Wine tests child processes, temporary folders and per-program registry settings, and
 * ties each to an object whose destructor cleans up. ChildProcess::Start builds a quoted command
 * line and keeps the process handle, which WaitForExit and the destructor then use. The folder and
 * registry constructors report failure through ok(), so a test has to ask before it relies on
 * them.
 */
#include "test_support.h"

#include <atomic>

namespace tanz::test {
namespace {

std::string Quoted(const std::string& arg) {
  // Backslashes count only before a quote: double those, then escape the quote itself.
  std::string out = "\"";
  std::size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Before a quote, n backslashes become 2n+1: one becomes three, which reads back as a
    // backslash and a literal quote. Before another character they stay as they are, so C:\a is
    // unchanged.
    out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, '\\');
  out += '"';
  return out;
}

// Empties the folder depth first, because RemoveDirectoryA only removes an empty one. Results are
// not checked, so a file still in use stays behind together with the folders above it.
void DeleteFolderTree(const std::string& folder) {
  WIN32_FIND_DATAA found{};
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = found.cFileName;
      // Following these two entries would recurse into the same folder again or climb to its
      // parent.
      if (name == "." || name == "..") continue;
      const std::string path = folder + "\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        DeleteFolderTree(path);
      } else {
        DeleteFileA(path.c_str());
      }
    } while (FindNextFileA(search, &found));
    // An open search keeps the folder in use, so it is closed before the removal.
    FindClose(search);
  }
  RemoveDirectoryA(folder.c_str());
}

}  // namespace

std::string OwnProgramPath() {
  char path[MAX_PATH * 4] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof(path));
  // A path that does not fit is cut and the buffer size returned, so a length equal to the size
  // counts as failure and gives an empty string.
  if (length == 0 || length >= sizeof(path)) return {};
  return std::string(path, length);
}

std::string FolderOf(const std::string& path) {
  const std::size_t separator = path.find_last_of("\\/");
  return separator == std::string::npos ? std::string(".") : path.substr(0, separator);
}

std::string UniqueName(const std::string& tag) {
  static std::atomic<unsigned> counter{0};
  return "winshared_test " + tag + " " + std::to_string(GetCurrentProcessId()) + "-" +
         std::to_string(GetTickCount()) + "-" + std::to_string(++counter);
}

bool RunningUnderWine() {
  const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

std::optional<ChildProcess> ChildProcess::Start(const std::string& program,
                                                const std::vector<std::string>& args,
                                                bool inherit_handles) {
  std::string command_line = Quoted(program);
  for (const std::string& arg : args) command_line += " " + Quoted(arg);
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  // CreateProcessA wants a command line it may write to, so it gets a copy with its own
  // terminator.
  std::vector<char> writable(command_line.begin(), command_line.end());
  writable.push_back('\0');
  if (!CreateProcessA(program.c_str(), writable.data(), nullptr, nullptr,
                      inherit_handles ? TRUE : FALSE, 0,
                      nullptr, nullptr, &startup, &info)) {
    return std::nullopt;
  }
  CloseHandle(info.hThread);
  return ChildProcess(info.hProcess);
}

ChildProcess::~ChildProcess() {
  if (process_ && IsRunning()) Terminate();
}

bool ChildProcess::IsRunning() const {
  return WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT;
}

std::optional<DWORD> ChildProcess::WaitForExit(DWORD timeout_ms) {
  // A failed wait is treated like a timeout: the child is terminated and no code is returned.
  if (WaitForSingleObject(process_.get(), timeout_ms) != WAIT_OBJECT_0) {
    Terminate();
    return std::nullopt;
  }
  DWORD code = 0;
  if (!GetExitCodeProcess(process_.get(), &code)) return std::nullopt;
  return code;
}

void ChildProcess::Terminate() {
  TerminateProcess(process_.get(), 99);
  // TerminateProcess returns before the process is gone. Until then its program file cannot be
  // deleted, which would defeat the cleanup of a temporary folder holding it.
  WaitForSingleObject(process_.get(), 10000);
}

ScopedTempFolder::ScopedTempFolder() {
  char temp[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathA(sizeof(temp), temp);
  if (length == 0 || length >= sizeof(temp)) return;
  // GetTempPathA ends its result with a backslash, so the name follows directly.
  std::string candidate = std::string(temp, length) + UniqueName("folder");
  // Set only after the folder was created, so the destructor does not touch a folder this object
  // did not make.
  if (CreateDirectoryA(candidate.c_str(), nullptr)) path_ = std::move(candidate);
}

ScopedTempFolder::~ScopedTempFolder() {
  if (!path_.empty()) DeleteFolderTree(path_);
}

ScopedWineAppDefault::ScopedWineAppDefault(const std::string& program_name,
                                           const std::string& subkey, const char* value_name,
                                           const std::string& data)
    : program_key_("Software\\Wine\\AppDefaults\\" + program_name) {
  const std::string key_path = subkey.empty() ? program_key_ : program_key_ + "\\" + subkey;
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, key_path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                      &key, nullptr) != ERROR_SUCCESS) {
    return;
  }
  // The size of a REG_SZ value includes the terminating null: "winxp" is stored as 6 bytes.
  ok_ = RegSetValueExA(key, value_name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                       static_cast<DWORD>(data.size() + 1)) == ERROR_SUCCESS;
  RegCloseKey(key);
}

ScopedWineAppDefault::~ScopedWineAppDefault() {
  // Starts at the program's key, not at the subkey, and runs even when ok_ is false, since the key
  // may have been created without its value.
  RegDeleteTreeA(HKEY_CURRENT_USER, program_key_.c_str());
  RegDeleteKeyA(HKEY_CURRENT_USER, program_key_.c_str());
}

}  // namespace tanz::test
