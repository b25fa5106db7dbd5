#pragma once
// Test programs only: nothing in the data source calls these.
#include "scanner/tanzelot/engine/device/device_timings.h"

namespace tanzelot {

void SetDeviceTimingsForTests(const DeviceTimings& timings);

}  // namespace tanzelot
