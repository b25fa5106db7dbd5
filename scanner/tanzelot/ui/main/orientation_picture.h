#pragma once
// The picture the main scan dialog shows for the page orientation.
#include <cstdint>

namespace tanzelot {

// The resource library's picture number for "Rotation", "ADF_Mode" (0 one side, else
// both sides) and "RotateBackSide"; 0 (no picture) for any other rotation.
int OrientationPictureId(int32_t rotation, int32_t feederMode, int32_t rotateBackSide);

}  // namespace tanzelot
