#pragma once
// Helpers of the Wine tests: child copies of this program, temporary folders, unique names.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "common/win/scoped_kernel_handle.h"

namespace tanz::test {

// Long enough for a cold Wine start of a child program.
constexpr DWORD kChildTimeoutMs = 60000;

std::string OwnProgramPath();
std::string FolderOf(const std::string& path);

// A name no other test or test run uses: tag, process id and a counter.
std::string UniqueName(const std::string& tag);

bool RunningUnderWine();

// A child program that always ends: the destructor terminates it when it still runs.
class ChildProcess {
 public:
  // The program path is given separately and also quoted in the command line, so that a
  // path with spaces cannot start another program.
  static std::optional<ChildProcess> Start(const std::string& program,
                                           const std::vector<std::string>& args,
                                           bool inherit_handles = false);
  ChildProcess(ChildProcess&&) = default;
  ChildProcess& operator=(ChildProcess&&) = default;
  ~ChildProcess();

  HANDLE handle() const { return process_.get(); }
  bool IsRunning() const;
  // The exit code, or nothing when the child did not end in time (it is then terminated).
  std::optional<DWORD> WaitForExit(DWORD timeout_ms = kChildTimeoutMs);

 private:
  explicit ChildProcess(HANDLE process) : process_(process) {}
  void Terminate();

  ScopedKernelHandle process_;
};

// A fresh folder under the temporary folder, deleted with its files at the end.
class ScopedTempFolder {
 public:
  ScopedTempFolder();
  ScopedTempFolder(const ScopedTempFolder&) = delete;
  ScopedTempFolder& operator=(const ScopedTempFolder&) = delete;
  ~ScopedTempFolder();

  bool ok() const { return !path_.empty(); }
  const std::string& path() const { return path_; }
  std::string Join(const std::string& name) const { return path_ + "\\" + name; }

 private:
  std::string path_;
};

// Wine's per-program settings: HKCU\Software\Wine\AppDefaults\<program>[\<subkey>],
// read when the program starts (the WINE* variables of the environment do not reach child
// processes). The program's key is deleted at the end, so give each program a name of
// its own.
class ScopedWineAppDefault {
 public:
  ScopedWineAppDefault(const std::string& program_name, const std::string& subkey,
                       const char* value_name, const std::string& data);
  ScopedWineAppDefault(const ScopedWineAppDefault&) = delete;
  ScopedWineAppDefault& operator=(const ScopedWineAppDefault&) = delete;
  ~ScopedWineAppDefault();

  bool ok() const { return ok_; }

 private:
  std::string program_key_;
  bool ok_ = false;
};

}  // namespace tanz::test
