#pragma once
#include <cstddef>
#include <string>

#include "scanner/tanzelot/engine/app/app_strings.h"

namespace tanzelot {

// Per-model string `id` of the running data source into buffer (see BuildAppString).
int GetAppString(int id, char* buffer, size_t size);

// The same as a string; empty for an unknown id.
std::string GetAppCString(int id);

}  // namespace tanzelot
