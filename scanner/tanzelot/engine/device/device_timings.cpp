/*
 * Holds the one set of time limits shared by the whole process, and the pause that callers feed
 * from it.
 */
#include "scanner/tanzelot/engine/device/device_timings.h"

#include <chrono>
#include <thread>

#include "scanner/tanzelot/engine/device/device_test_seams.h"

namespace tanzelot {
namespace {

DeviceTimings& Timings() {
  static DeviceTimings timings;
  return timings;
}

}  // namespace

const DeviceTimings& CurrentDeviceTimings() { return Timings(); }

// Assigns in place, so references already handed out show the new values.
void SetDeviceTimingsForTests(const DeviceTimings& timings) { Timings() = timings; }

void PauseMs(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace tanzelot
