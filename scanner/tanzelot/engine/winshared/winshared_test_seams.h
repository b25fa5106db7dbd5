#pragma once
// Replaceable system queries of the shared Windows routines. Only test builds call the
// setters; nullptr puts the real query back.
#include <windows.h>

#include <vector>

#include "scanner/tanzelot/engine/winshared/comctl_version_check.h"

namespace tanz {

// Fills the record (its size field is already set); false when the version cannot be read.
using OsVersionQuery = bool (*)(OSVERSIONINFOEXA* info);
void SetOsVersionQuery(OsVersionQuery query);

// The file versions of the common controls copies loaded in this process.
using ComctlVersionLister = std::vector<FileVersion> (*)();
void SetComctlVersionLister(ComctlVersionLister lister);

}  // namespace tanz
