#pragma once
// Which devices each model drives. Only the first model has a device path (its USB
// description and its network object identifier); the other two have none, so the
// back end reports their device as not found instead of guessing one.
#include <string_view>

namespace tanzelot {

bool ModelHasDevicePath(int modelIndex);

// Whether a still-image device description belongs to the device type (240 or 242) of
// the model; whole text, case ignored.
bool DescriptionMatches(int modelIndex, int deviceType, std::string_view description);

}  // namespace tanzelot
