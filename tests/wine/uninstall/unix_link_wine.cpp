/*
 * Makes and removes symbolic links by starting the Linux tools ln and rm from inside Wine. Windows
 * paths are first turned into Unix paths; an empty result ends the call with false. As there is no
 * process to wait on, success is judged by polling the link through the Windows file attributes
 * until the expected state shows or the time runs out.
 */
#include "unix_link_wine.h"

#include <windows.h>

#include <functional>

#include "testbed/winetest/wine_paths_win.h"

namespace uninstall::test {
namespace {

// Starts the Unix program with the arguments (test paths: ASCII, no double quotes) and
// waits up to 10 s for `done`.
bool RunUnixUntil(const std::string& program, const std::string& arguments, const std::function<bool()>& done) {
  // The program is named twice: as a DOS path for CreateProcessW to find, and as a Unix path at
  // the start of the command line, where it becomes argv[0].
  const std::wstring application = testbed::DosPathOf(program);
  if (application.empty()) return false;
  const std::string text = program + " " + arguments;
  // Widens byte by byte, which is right for ASCII alone. CreateProcessW may write into the command
  // line, so it needs this modifiable copy.
  std::wstring commandLine(text.begin(), text.end());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // A Unix program gets no process or thread object: nothing comes back to close.
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return false;
  }
  // 500 rounds of 20 ms make the 10 s. The check comes before the sleep, so a result that is
  // already there costs no wait.
  for (int i = 0; i < 500; ++i, Sleep(20)) {
    if (done()) return true;
  }
  return false;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

std::string UnixPathOf(const std::string& windowsPath) { return testbed::UnixPathOf(windowsPath); }

bool MakeUnixFolderLink(const std::string& link, const std::string& target) {
  const std::string unixLink = UnixPathOf(link);
  const std::string unixTarget = UnixPathOf(target);
  if (unixLink.empty() || unixTarget.empty()) return false;
  return RunUnixUntil("/bin/ln", "-s " + Quoted(unixTarget) + " " + Quoted(unixLink), [&] {
    // Existing is not enough: the link must read as a folder, so one whose target is missing ends
    // in false.
    const DWORD attributes = GetFileAttributesA(link.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  });
}

bool RemoveUnixLink(const std::string& link) {
  // Nothing to remove counts as success, without starting rm.
  if (GetFileAttributesA(link.c_str()) == INVALID_FILE_ATTRIBUTES) return true;
  const std::string unixLink = UnixPathOf(link);
  if (unixLink.empty()) return false;
  return RunUnixUntil("/bin/rm", "-f " + Quoted(unixLink),
                      [&] { return GetFileAttributesA(link.c_str()) == INVALID_FILE_ATTRIBUTES; });
}

}  // namespace uninstall::test
