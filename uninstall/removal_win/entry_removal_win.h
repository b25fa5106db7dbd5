#pragma once
// The removal steps that work on files, folders, shortcuts, INI files, autorun values and
// registry keys named by the remove set.
#include <string>
#include <vector>

#include "uninstall/app/resource_strings_win.h"
#include "uninstall/database/uninstall_database.h"

namespace uninstall {

struct FileDirectories {
  std::vector<std::string> flat;      // searched at their top level only
  std::vector<std::string> searched;  // and two levels below
};

// The directory lists of the removal pane (special directories by number).
FileDirectories BuildFileDirectories(const OsInfo& os);

void CollectOemPathDirectories(UninstallDatabase& database);
void RemoveShortcuts(UninstallDatabase& database);
void RemoveIniEntries(UninstallDatabase& database);
void RemoveLoadRunEntries(UninstallDatabase& database, ResourceStrings& strings);
// Files named like a file of a driver still installed (`driverFiles`, names without
// folders) stay: the driver of a printer that stays must keep working. With the scripts'
// RemoveOEMInf, the OEM INF files that match go last.
void RemoveFiles(UninstallDatabase& database, const FileDirectories& directories,
                 const std::vector<std::string>& driverFiles);

}  // namespace uninstall
