#pragma once
// The simulators a test starts on loopback end with the process that started them, however
// that ends: a test script killed at its time-out (whose own clean-up then never runs) must
// not leave a device listening on an address the next test, or another tree's, wants.
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace testbed {

// Asks the kernel for SIGTERM when the parent ends; true when the parent still lives
// (else it ended before the request and nothing will come: the caller should end now).
inline bool EndWithParent() {
  const pid_t parent = getppid();
  if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0) return true;  // no such guard here: run on
  return getppid() == parent && parent != 1;
}

}  // namespace testbed
