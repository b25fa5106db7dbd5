#pragma once
// Replaceable system queries of the shared Windows routines. Only test builds call the
// setters; nullptr puts the real query back.
#include <windows.h>

#include <vector>

#include "common/win/os_version_query.h"
#include "scanner/tanzelot/engine/winshared/comctl_version_check.h"

namespace tanz {

// SetOsVersionQuery (common/win/os_version_query.h) replaces the version query.

// The file versions of the common controls copies loaded in this process.
using ComctlVersionLister = std::vector<FileVersion> (*)();
void SetComctlVersionLister(ComctlVersionLister lister);

}  // namespace tanz
