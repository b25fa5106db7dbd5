#pragma once
// Modes in which the test program runs as a child of one of its own tests. The parent
// reads the child's result from its exit code.
#include <string>

namespace tanz::test {

// Exits with GetOsVersionCode().
inline constexpr char kPrintOsVersionCode[] = "--child-os-version-code";

// Args: mutex name, ready event, release event. Creates the mutex with CreateNamedMutex,
// sets the ready event and keeps the mutex until the release event is set.
inline constexpr char kHoldMutex[] = "--child-hold-mutex";

// Args: release event. Only waits (a child that may have inherited handles).
inline constexpr char kWaitForRelease[] = "--child-wait";

// Args: filler folder, filler count, then module paths. Loads filler_<n>.dll from the
// folder for n below the count, then each module in order, and exits with
// ComctlProbeExitCode of what ReadLoadedComctlVersions and IsComctl6Loaded saw.
inline constexpr char kComctlProbe[] = "--child-comctl-probe";

inline constexpr int kChildBadArguments = 2;
inline constexpr int kChildSetupFailed = 3;
inline constexpr int kChildNotReleased = 4;

constexpr int ComctlProbeExitCode(int copies_read, int decision) {
  return 100 + copies_read * 10 + decision;
}

std::string FillerModuleName(int index);

// Runs the child mode named by argv[1]; nothing when argv names none.
bool RunChildMode(int argc, char** argv, int* exit_code);

}  // namespace tanz::test
