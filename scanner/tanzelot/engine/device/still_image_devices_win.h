#pragma once
#include <vector>

#include "scanner/tanzelot/engine/device/device_site.h"

namespace tanzelot {

// The present interfaces of the still-image device class, each with the description of
// its own device. 0, 1 out of memory, 2 when the system cannot list them.
int ListStillImageInterfaces(std::vector<StillImageDevice>* devices);

}  // namespace tanzelot
