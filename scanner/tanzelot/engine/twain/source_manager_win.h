#pragma once
#include "common/twain/twain_types.h"

namespace tanzelot {

// DSM_Entry of the "TWAIN_32.DLL" the host has already loaded, looked up at each use;
// nullptr when the module or its export is missing.
twain::DSMENTRYPROC FindLoadedSourceManager();

}  // namespace tanzelot
