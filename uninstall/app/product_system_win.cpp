/*
 * Finds a product's uninstall command in the registry and runs command lines as child processes. A
 * successful Start leaves the process and thread handles in the object, StillActive polls through
 * them and Close gives them up, so one object follows one process at a time.
 */
#include "uninstall/app/product_system_win.h"

#include <vector>

#include "uninstall/platform/win_handles_win.h"
#include "uninstall/removal_win/system_removal_win.h"

namespace uninstall {
namespace {

// A 32-bit installer's key lies in the redirected view, which a 64-bit process does not see by
// default, hence the second try.
bool OpenUninstallKey(const std::string& key, UniqueRegistryKey& handle) {
  return RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_QUERY_VALUE, handle.put()) == ERROR_SUCCESS ||
         RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_QUERY_VALUE | KEY_WOW64_32KEY, handle.put()) ==
             ERROR_SUCCESS;
}

}  // namespace

// A product code that yields no key counts as not registered, without a look at the registry.
bool ProductRegistered(const std::string& productCode) {
  const std::optional<std::string> key = ProductUninstallKey(productCode);
  UniqueRegistryKey handle;
  return key && OpenUninstallKey(*key, handle);
}

std::optional<std::string> SystemProducts::ReadUninstallString(const std::string& key) {
  UniqueRegistryKey handle;
  if (!OpenUninstallKey(key, handle)) return std::nullopt;
  DWORD size = 0;
  DWORD type = 0;
  // With no buffer this call only returns size and type; a value that is not a string is refused.
  if (RegQueryValueExA(handle.get(), "UninstallString", nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ)) {
    return std::nullopt;
  }
  // A registry string may be stored without its end zero. The extra byte stays zero because the
  // second call is given only size bytes.
  std::vector<char> value(size + 1, '\0');
  if (RegQueryValueExA(handle.get(), "UninstallString", nullptr, &type, reinterpret_cast<BYTE*>(value.data()),
                       &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return std::string(value.data());
}

std::string SystemProducts::SystemDirectory() {
  std::string folder = SystemFolder();
  // pop_back on an empty string is undefined, hence the test.
  if (!folder.empty()) folder.pop_back();
  return folder;
}

bool SystemProducts::Start(const ProcessCommand& command) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  // CreateProcess may write into the command line: a copy with room to spare.
  std::vector<char> line(command.commandLine.begin(), command.commandLine.end());
  line.resize(line.size() + MAX_PATH, '\0');
  // With a null application name, CreateProcess takes the program from the start of the command
  // line.
  if (!CreateProcessA(command.application.empty() ? nullptr : command.application.c_str(), line.data(), nullptr,
                      nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr, nullptr, &startup, &process)) {
    return false;
  }
  process_.reset(process.hProcess);
  thread_.reset(process.hThread);
  return true;
}

bool SystemProducts::StillActive() {
  DWORD code = 0;
  // No process held or a failed query reads as not active, so a caller waiting on this stops.
  return process_ && GetExitCodeProcess(process_.get(), &code) && code == STILL_ACTIVE;
}

void SystemProducts::Close() {
  // Gives up the handles only; a process still running goes on.
  process_.reset();
  thread_.reset();
}

}  // namespace uninstall
