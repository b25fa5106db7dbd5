#pragma once
// Band storage in temporary files ("~SG" in the user's temporary folder), each mapped
// into memory while it is the current band. Windows only.
#include <memory>

#include "scanner/tanzelot/engine/transfer/band_storage.h"

namespace tanzelot {

std::unique_ptr<BandStorage> MakeTempFileBands();

// Makes every image store use temporary files for its bands (at start-up of the module).
void InstallTempFileBands();

}  // namespace tanzelot
