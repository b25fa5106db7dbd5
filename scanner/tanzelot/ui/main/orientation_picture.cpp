/*
 * Looks up the orientation picture in a fixed table by rotation, feeder mode and back-side
 * setting.
 */
#include "scanner/tanzelot/ui/main/orientation_picture.h"

namespace tanzelot {
namespace {

struct OrientationRow {
  int32_t rotation;
  int simplex;
  int duplex;
  int duplexBackRotated;
};

// The numbers follow no common order across rows, so they cannot be computed: rotation 6,
// two-sided, back rotated gives 8028.
constexpr OrientationRow kRows[] = {
    {0, 8030, 8032, 8031},
    {2, 8021, 8022, 8023},
    {4, 8024, 8025, 8026},
    {6, 8027, 8029, 8028},
};

}  // namespace

int OrientationPictureId(int32_t rotation, int32_t feederMode, int32_t rotateBackSide) {
  for (const OrientationRow& row : kRows) {
    if (row.rotation != rotation) continue;
    if (feederMode == 0) return row.simplex;
    return rotateBackSide != 0 ? row.duplexBackRotated : row.duplex;
  }
  return 0;
}

}  // namespace tanzelot
