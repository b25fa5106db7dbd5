/*
 * Decides which printer drivers may go, deletes them through the spooler and queues their
 * leftovers. The names wanted by the database are matched against the installed drivers, and a
 * driver that a present printer uses is passed over. Only a successful deletion adds registry keys
 * to the database's remove set and uninstalls the OEM INF, so a driver that stays keeps both. Run
 * this after the printer step, since printers still present then protect their drivers.
 */
#include "uninstall/removal/driver_removal.h"

#include <utility>

#include "uninstall/platform/path_parts.h"
#include "uninstall/text/ansi_text.h"

namespace uninstall {
namespace {

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  for (const std::string& n : names) {
    if (TextsEqual(n, name)) return true;
  }
  return false;
}

// Several printers can share a driver, so one kept printer is enough to hold back the name
// contributed by the others.
bool KeptPrinterUses(const UninstallDatabase& database, const std::string& driver) {
  for (const InstalledPrinter& p : database.printers) {
    if (p.keep && TextsEqual(p.driver, driver)) return true;
  }
  return false;
}

bool AnyPrinterUses(const std::vector<SpoolerPrinter>& printers, const std::string& driver) {
  for (const SpoolerPrinter& p : printers) {
    if (TextsEqual(p.driver, driver)) return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> DriverNamesToDelete(const UninstallDatabase& database,
                                             const std::vector<SpoolerDriver>& installed, IPrintSpooler& spooler) {
  // This is a copy, so the names added below do not alter the remove set.
  std::vector<std::string> names = database.removeSet.List(ListKind::Drivers);
  for (const InstalledPrinter& p : database.printers) {
    if (!p.keep && !p.isForeign && !KeptPrinterUses(database, p.driver)) names.push_back(p.driver);
  }
  if (!database.noMaskingProgram) {
    for (const SpoolerDriver& d : installed) {
      // The driver's name is tried as a printer name here; a printer that opens under it keeps the
      // driver off the list.
      if (d.name.find("(PSCRIPT)") != std::string::npos && !spooler.PrinterOpens(d.name)) names.push_back(d.name);
    }
  }
  SortAndUnique(names);
  return names;
}

std::vector<std::string> DriverKeys(const UninstallDatabase& database, const SpoolerDriver& driver,
                                    const std::string& fallbackEnvironment) {
  // Windows 9x has a single key per driver, without the version level used below.
  if (database.isWin9x) {
    return {"System\\CurrentControlSet\\control\\Print\\Environments\\Windows 4.0\\Drivers\\" + driver.name};
  }
  // The driver's own environment: an x64 driver's keys never live under "Windows NT x86".
  std::string env = driver.environment;
  if (env.empty()) env = fallbackEnvironment;
  std::vector<std::string> keys;
  // The version the driver reports is not consulted: four keys are returned, whether or not they
  // exist. For the environment "Windows x64" and a driver X the last one ends in "Windows
  // x64\Drivers\Version-3\X".
  for (const char* version : {"Version-0\\", "Version-1\\", "Version-2\\", "Version-3\\"}) {
    keys.push_back("SYSTEM\\CurrentControlSet\\Control\\Print\\Environments\\" + env + "\\Drivers\\" + version +
                   driver.name);
  }
  return keys;
}

std::vector<std::string> InstalledDriverFileNames(IPrintSpooler& spooler, const std::string& environment) {
  std::vector<std::string> names;
  for (const std::string& path : spooler.DriverFiles(environment)) {
    // By characters: a double-byte name's trail byte may be 0x5C, "\".
    PathParts parts;
    SplitPath(path, parts);
    std::string name = parts.fileName + parts.extension;
    // A path without a file part would give an empty name, which is left out.
    if (!name.empty()) names.push_back(std::move(name));
  }
  SortAndUnique(names);
  return names;
}

int RemoveDrivers(UninstallDatabase& database, IPrintSpooler& spooler, OemInfStore& infs,
                  const std::string& environment) {
  const std::vector<SpoolerDriver> installed = spooler.Drivers(environment);
  if (installed.empty()) return 0;
  const std::vector<std::string> names = DriverNamesToDelete(database, installed, spooler);
  // The printers as they are after the printer step, not as they were listed.
  const std::vector<SpoolerPrinter> printers = spooler.Printers();
  int deleted = 0;
  for (const SpoolerDriver& driver : installed) {
    // Being named is not enough: this check also covers printers the database does not know,
    // because it looks at the spooler's current list.
    if (!Contains(names, driver.name) || AnyPrinterUses(printers, driver.name)) continue;
    if (!spooler.DeleteDriver(environment, driver.name)) continue;
    ++deleted;
    // The key path needs a real environment name, so an empty one, which means the system's own,
    // is replaced by the name the spooler gives.
    const std::string fallback = environment.empty() ? spooler.NativeEnvironment() : environment;
    for (const std::string& key : DriverKeys(database, driver, fallback)) {
      database.removeSet.AddRegistryKeyEntry("HKLM", key, "", false);
    }
    const std::string inf = infs.FindForDriver(driver.name);
    if (!inf.empty()) infs.Uninstall(inf);
  }
  return deleted;
}

}  // namespace uninstall
