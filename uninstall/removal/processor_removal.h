#pragma once
// Deleting the print processors and port monitors the remove set names. A processor goes
// only when every printer using it could be switched to the system's own "WinPrint";
// keys go only after the spooler deleted the object. The system's own processor and
// monitors are never deleted, whatever a script names; each such name is logged as skipped.
#include <string>

#include "uninstall/database/uninstall_database.h"
#include "uninstall/removal/print_spooler.h"

namespace uninstall {

constexpr const char* kSystemPrintProcessor = "WinPrint";

// Whether the object belongs to the system (any letter case).
bool IsSystemPrintProcessor(const std::string& name);
bool IsSystemMonitor(const std::string& name);

// Switches every printer on the processor to WinPrint ("RAW"); false when one failed.
bool SwitchPrintersToWinPrint(IPrintSpooler& spooler, const std::string& processor);

// Returns the number of processors deleted.
int RemovePrintProcessors(const UninstallDatabase& database, IPrintSpooler& spooler, const std::string& environment);

// Returns the number of monitors deleted.
int RemoveMonitors(const UninstallDatabase& database, IPrintSpooler& spooler, const std::string& environment);

}  // namespace uninstall
