#pragma once
// The OEM INF files that the scripts' RemoveOEMInf asks for: every "oem*.inf" of the
// Windows INF folder whose line OEMInfMatchLineNumber starts with OEMInfMatchLineString
// goes, with its precompiled ".PNF".
#include <windows.h>

#include <string>

#include "uninstall/database/uninstall_database.h"

namespace uninstall {

void RemoveMatchingOemInfs(const UninstallDatabase& database);

// One INF found in the folder (with its trailing backslash), by its long name and
// attributes as the search found them.
void DeleteMatchingOemInf(const std::string& name, DWORD attributes, const std::string& folder,
                          const UninstallDatabase& database);

}  // namespace uninstall
