#pragma once
// Whether the common controls loaded in this process can draw with visual styles.
#include <vector>

#include "scanner/tanzelot/engine/winshared/comctl_version_check.h"

namespace tanz {

// 1 when at least one copy of comctl32.dll is loaded, its version could be read, and every
// copy read is version 6 or later; 0 otherwise, also when the modules cannot be listed.
int IsComctl6Loaded();

// The file version of every loaded module named comctl32.dll whose version could be read,
// in load order; empty when the modules cannot be listed.
std::vector<FileVersion> ReadLoadedComctlVersions();

}  // namespace tanz
