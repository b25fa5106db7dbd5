/*
 * Runs the test program as a helper process for its own tests. RunChildMode picks a mode from the
 * first argument and turns its outcome into an exit code; the modes that wait meet the parent
 * through named events that must exist before the child starts. Setup failures, bad arguments and
 * a release that never came have codes of their own, so the parent can tell them from a result.
 */
#include "child_modes.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "scanner/tanzelot/engine/winshared/comctl_loaded.h"
#include "scanner/tanzelot/engine/winshared/named_mutex.h"
#include "scanner/tanzelot/engine/winshared/os_version.h"
#include "common/win/scoped_kernel_handle.h"

namespace tanz::test {
namespace {

// A child never outlives a parent that died without releasing it by much.
constexpr DWORD kChildLifetimeMs = 60000;

// Opens but never creates, so a wrong name fails at once instead of waiting on an event that
// nobody sets. The handle can both set and wait.
HANDLE OpenEventByName(const char* name) {
  return OpenEventA(EVENT_MODIFY_STATE | SYNCHRONIZE, FALSE, name);
}

int HoldMutex(const char* mutex_name, const char* ready_name, const char* release_name) {
  ScopedKernelHandle ready(OpenEventByName(ready_name));
  ScopedKernelHandle release(OpenEventByName(release_name));
  if (!ready || !release) return kChildSetupFailed;
  HANDLE mutex = nullptr;
  // The mutex must be held before ready is set, since the parent starts its checks on that signal.
  if (!CreateNamedMutex(mutex_name, &mutex)) return kChildSetupFailed;
  SetEvent(ready.get());
  // A timeout still releases the mutex but gives a different exit code, so it cannot pass for a
  // normal end.
  const bool released = WaitForSingleObject(release.get(), kChildLifetimeMs) == WAIT_OBJECT_0;
  ReleaseNamedMutex(&mutex);
  return released ? 0 : kChildNotReleased;
}

int WaitForRelease(const char* release_name) {
  ScopedKernelHandle release(OpenEventByName(release_name));
  if (!release) return kChildSetupFailed;
  return WaitForSingleObject(release.get(), kChildLifetimeMs) == WAIT_OBJECT_0 ? 0
                                                                                : kChildNotReleased;
}

int ComctlProbe(int argc, char** argv) {
  if (argc < 4) return kChildBadArguments;
  const std::string filler_folder = argv[2];
  const int filler_count = std::atoi(argv[3]);
  // Fillers go in first, so the modules under test come after them in load order. Nothing is
  // freed: all of them must still be loaded when the versions are read.
  for (int i = 0; i < filler_count; ++i) {
    const std::string path = filler_folder + "\\" + FillerModuleName(i);
    if (!LoadLibraryA(path.c_str())) return kChildSetupFailed;
  }
  for (int i = 4; i < argc; ++i) {
    if (!LoadLibraryA(argv[i])) return kChildSetupFailed;
  }
  const auto copies = ReadLoadedComctlVersions();
  for (const FileVersion& v : copies) std::printf("comctl32 copy %u.%u\n", v.major, v.minor);
  const int decision = IsComctl6Loaded();
  // The exit code keeps one decimal digit for the count. Two copies with decision 1 give 121; ten
  // copies would carry into the hundreds.
  if (copies.size() > 9) return kChildBadArguments;
  return ComctlProbeExitCode(static_cast<int>(copies.size()), decision);
}

}  // namespace

// Used by the parent to create the files and by the child to load them, so both sides agree on the
// names.
std::string FillerModuleName(int index) { return "filler_" + std::to_string(index) + ".dll"; }

bool RunChildMode(int argc, char** argv, int* exit_code) {
  // False means that no child mode was asked for; the exit code is then left unset and must not be
  // used.
  if (argc < 2) return false;
  const char* mode = argv[1];
  if (std::strcmp(mode, kPrintOsVersionCode) == 0) {
    *exit_code = GetOsVersionCode();
    std::printf("os version code %d\n", *exit_code);
  } else if (std::strcmp(mode, kHoldMutex) == 0) {
    *exit_code = argc == 5 ? HoldMutex(argv[2], argv[3], argv[4]) : kChildBadArguments;
  } else if (std::strcmp(mode, kWaitForRelease) == 0) {
    *exit_code = argc == 3 ? WaitForRelease(argv[2]) : kChildBadArguments;
  } else if (std::strcmp(mode, kComctlProbe) == 0) {
    *exit_code = ComctlProbe(argc, argv);
  } else {
    return false;
  }
  std::fflush(stdout);
  return true;
}

}  // namespace tanz::test
