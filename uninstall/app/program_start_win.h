#pragma once
// What WinMain does before the main dialog: the library search, the spooler-restart mode,
// the single-instance test and the main window class.
#include <windows.h>

#include <string>

#include "common/win/scoped_kernel_handle.h"

namespace uninstall {

constexpr const char* kMainWindowClass = "NVTUninstallWindowClass__";

// SetDefaultDllDirectories(system directory) where the system has it.
void LimitLibrarySearchToSystem();

// The test build installs its seams here; the program's own definition does nothing.
void InstallProgramSeams();

// "RestartSpooler": stops and starts the spooler (waiting for each), deletes the
// run-once value that scheduled this start, and returns the exit code 0.
int RestartSpoolerMode();

// One uninstaller at a time: a second start brings the first one's window forward.
class SingleInstance {
 public:
  SingleInstance();
  // False when another instance runs (its window was brought forward).
  bool First() const { return first_; }

 private:
  tanz::ScopedKernelHandle mutex_;
  bool first_ = true;
};

// The main dialog's class: a copy of the system dialog class under our own name.
bool RegisterMainWindowClass(HINSTANCE instance);

// The process's command line, at most 4095 characters.
std::string FullCommandLine();

}  // namespace uninstall
