#pragma once
// Running the uninstall command that the scanner or the fax product registered with
// Windows. The product code and the registered command come from the registry, so both
// are checked before use: a code that is not one key name would open another product's
// entry, and a bare program name would be looked for in the uninstaller's own folder first.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "uninstall/flow/prompts.h"

namespace uninstall {

constexpr const char* kUninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// The product's key below HKEY_LOCAL_MACHINE, or nothing when the code is not one key name.
std::optional<std::string> ProductUninstallKey(std::string_view productCode);

struct ProcessCommand {
  std::string application;  // empty: the system takes the program from the command line
  std::string commandLine;
};

// A command that starts with a bare program name ("MsiExec.exe /x{...}") runs that program
// from the system directory; one with a path runs as registered.
ProcessCommand CommandForUninstallString(std::string_view uninstallString, std::string_view systemDirectory);

class ProductSystem {
 public:
  virtual ~ProductSystem() = default;
  // "UninstallString" of the key, looked up in the default and then the 32-bit registry
  // view; nothing when the key or the value is missing.
  virtual std::optional<std::string> ReadUninstallString(const std::string& key) = 0;
  virtual std::string SystemDirectory() = 0;
  // Starts the command; false when it cannot be started. The process stays the current one.
  virtual bool Start(const ProcessCommand& command) = 0;
  virtual bool StillActive() = 0;
  virtual void Sleep(std::uint32_t ms) = 0;
  // Closes the started process's handles.
  virtual void Close() = 0;
  virtual void DebugOutput(const char* text) = 0;
};

// How often and how long the fax product's uninstaller is waited for.
constexpr std::uint32_t kUninstallerPollMs = 500;
constexpr std::uint32_t kUninstallerWaitLimitMs = 300000;

enum class ProductKind { kScanner, kFax };

// 1 when the command was started (the fax one also waited for), 0 otherwise.
int RunProductUninstaller(ProductKind kind, const std::string& productCode, ProductSystem& system, Prompts& prompts);

}  // namespace uninstall
