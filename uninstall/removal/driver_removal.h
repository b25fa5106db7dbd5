#pragma once
// Deleting the maker's printer drivers of one environment. A driver some printer still
// uses (a foreign one, one that could not be opened, one the listing missed) stays, and
// its registry keys and OEM INF stay with it: they are queued only after the spooler has
// deleted the driver, under the environment the driver itself reports.
#include <string>
#include <vector>

#include "uninstall/database/uninstall_database.h"
#include "uninstall/removal/print_spooler.h"

namespace uninstall {

// The driver names the database asks to delete (sorted, unique, any letter case): the
// remove set's Drivers; the driver of each printer going away unless a kept printer uses
// it too; and, while the masking product is being removed, each installed "(PSCRIPT)"
// driver that has no printer of its name.
std::vector<std::string> DriverNamesToDelete(const UninstallDatabase& database,
                                             const std::vector<SpoolerDriver>& installed, IPrintSpooler& spooler);

// The registry keys of a deleted driver, one per driver version, under the driver's own
// environment (the fallback only when it reports none).
std::vector<std::string> DriverKeys(const UninstallDatabase& database, const SpoolerDriver& driver,
                                    const std::string& fallbackEnvironment);

// The file names (without folders, sorted, unique, any letter case) of the drivers of the
// environment that are installed now: after the driver step, the drivers that stayed.
// The file step leaves files of these names alone, or a driver in use would lose them.
std::vector<std::string> InstalledDriverFileNames(IPrintSpooler& spooler, const std::string& environment);

// Deletes the named drivers of the environment that no printer uses; returns the number
// deleted.
int RemoveDrivers(UninstallDatabase& database, IPrintSpooler& spooler, OemInfStore& infs,
                  const std::string& environment);

}  // namespace uninstall
