/*
 * Translates filter results into data source status codes, exchanging 2 and 3 and turning any
 * unknown value into 255.
 */
#include "scanner/tanzelot/engine/filters/pixel/filter_status.h"

namespace tanzelot {

int MapFilterStatus(int filterStatus) {
  switch (filterStatus) {
    case filter_status::kOk:
      return 0;
    case filter_status::kNoMemory:
      return 1;
    case filter_status::kBadArgument:
      return 3;
    case filter_status::kOutOfRange:
      return 2;
    default:
      return 255;
  }
}

}  // namespace tanzelot
