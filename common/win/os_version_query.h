#pragma once
// The running Windows' extended version record, through a query that test builds can
// replace (each program turns the record into its own version code).
#include <windows.h>

namespace tanz {

// Fills the record (its size field is already set); false when the version cannot be read.
using OsVersionQuery = bool (*)(OSVERSIONINFOEXA* info);

// Reads the record through the installed query, else GetVersionExA.
bool QueryOsVersion(OSVERSIONINFOEXA* info);

// Only test builds call this; nullptr puts the real query back.
void SetOsVersionQuery(OsVersionQuery query);

}  // namespace tanz
