/*
 * Turns a product code into its registry key, reads the uninstall command there and starts it. The
 * command line is kept as registered; only the program to run may be pinned to the system
 * directory. A missing command is reported to the user as a completed removal, a failed start as
 * an error, and both return 0.
 */
#include "uninstall/products/product_uninstaller.h"

#include "uninstall/rules/key_name.h"
#include "uninstall/text/ansi_text.h"

namespace uninstall {
namespace {

// The first program token of a command line: quoted, or up to the first blank.
std::string_view ProgramToken(std::string_view command) {
  std::size_t start = command.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  if (command[start] == '"') {
    const std::size_t end = command.find('"', start + 1);
    return command.substr(start + 1, end == std::string_view::npos ? std::string_view::npos : end - start - 1);
  }
  const std::size_t end = command.find_first_of(" \t", start);
  return command.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

// A separator or a drive colon means the command already says where its program is. Names made
// only of dots are refused because they denote folders.
bool IsBareName(std::string_view program) {
  return !program.empty() && FindChar(program, '\\') == std::string_view::npos &&
         FindChar(program, '/') == std::string_view::npos && FindChar(program, ':') == std::string_view::npos &&
         program.find_first_not_of('.') != std::string_view::npos;
}

}  // namespace

std::optional<std::string> ProductUninstallKey(std::string_view productCode) {
  if (!IsOneKeyName(productCode)) return std::nullopt;
  return std::string(kUninstallKey) + "\\" + std::string(productCode);
}

ProcessCommand CommandForUninstallString(std::string_view uninstallString, std::string_view systemDirectory) {
  ProcessCommand command;
  command.commandLine = std::string(uninstallString);
  const std::string_view program = ProgramToken(uninstallString);
  // An empty application leaves the choice of program to the command line. Otherwise, with the
  // system directory C:\Windows\System32, "msiexec /x" gives the application
  // C:\Windows\System32\msiexec.exe.
  if (!IsBareName(program) || systemDirectory.empty()) return command;
  command.application = std::string(systemDirectory);
  if (command.application.back() != '\\') command.application += '\\';
  command.application += program;
  // The system adds ".exe" to a program named without an extension; so do we.
  if (FindChar(program, '.') == std::string_view::npos) command.application += ".exe";
  return command;
}

int RunProductUninstaller(ProductKind kind, const std::string& productCode, ProductSystem& system, Prompts& prompts) {
  std::optional<std::string> uninstallString;
  // A refused code leaves uninstallString unset, so it takes the same way out as a missing entry.
  if (const std::optional<std::string> key = ProductUninstallKey(productCode)) {
    uninstallString = system.ReadUninstallString(*key);
  }
  if (!uninstallString || uninstallString->empty()) {
    prompts.Show(text::kRemovalComplete, PromptKind::kInformation);
    return 0;
  }
  if (!system.Start(CommandForUninstallString(*uninstallString, system.SystemDirectory()))) {
    system.DebugOutput("Failed to call the command from the registry uninstall string!");
    prompts.Show(text::kProductUninstallFailed, PromptKind::kProductFailure);
    return 0;
  }
  if (kind == ProductKind::kFax) {
    // At most 300000 / 500 = 600 pauses. Running out of time is no failure: the handles are closed
    // and the result is still 1.
    for (std::uint32_t waited = 0; system.StillActive() && waited < kUninstallerWaitLimitMs;
         waited += kUninstallerPollMs) {
      system.Sleep(kUninstallerPollMs);
    }
  }
  system.Close();
  return 1;
}

}  // namespace uninstall
