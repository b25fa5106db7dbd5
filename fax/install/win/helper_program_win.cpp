/*
 * Launches the package's helper program with a hidden window and holds the install up for a
 * bounded time while it works.
 */
#include "fax/install/win/helper_program_win.h"

#include <windows.h>

#include <vector>

#include "common/win/scoped_kernel_handle.h"
#include "fax/install/core/source_folder.h"
#include "fax/install/win/install_seams.h"

namespace faxinstall {

void RunHelperProgram(const std::string& sourceFolder, const std::string& usbString) {
  const std::string program = JoinPath(sourceFolder, "drvhelp.exe");
  if (program.empty()) return;
  const std::string commandLine = "\"" + program + "\" " + usbString;

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION started{};
  // CreateProcessA takes the command line as a non-const pointer, so it gets a NUL-terminated copy
  // of its own.
  std::vector<char> writable(commandLine.begin(), commandLine.end());
  writable.push_back('\0');
  const BOOL ok = CreateProcessA(program.c_str(), writable.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                 nullptr, &startup, &started);
  OutputDebugStringA(commandLine.c_str());
  if (!ok) return;
  tanz::ScopedKernelHandle process(started.hProcess);
  tanz::ScopedKernelHandle thread(started.hThread);
  // The result is ignored: after a time-out the install goes on while the program keeps running,
  // since closing its handles does not end it.
  WaitForSingleObject(process.get(), CurrentTimings().helperWaitMs);
}

}  // namespace faxinstall
