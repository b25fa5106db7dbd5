#pragma once
// The Windows side of the engine's module keeper: a reference on the library this code
// was loaded with.
#include "scanner/tanzelot/engine/twain/devuvez.h"

namespace tanzelot {

ModuleKeeper ThisModuleKeeper();

}  // namespace tanzelot
