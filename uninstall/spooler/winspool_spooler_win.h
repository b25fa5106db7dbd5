/*
 * Puts the removal steps and the printer listing on top of winspool. WinspoolSpooler overrides the
 * abstract spooler interface, so its callers pass strings and read bools, strings and plain
 * records, not winspool structures. The traits tell an owning handle wrapper how to release a
 * printer handle. The listing function is separate from the class and reports through
 * PrinterListing, which the loading sequence reads to choose between going on, retrying and
 * stopping.
 */
#pragma once
// The print spooler through winspool, for the removal steps and the printer listing.
#include <windows.h>
#include <winspool.h>

#include <string>
#include <vector>

#include "uninstall/database/uninstall_database.h"
#include "uninstall/removal/print_spooler.h"
#include "uninstall/startup/listing_filter.h"
#include "uninstall/startup/loading_sequence.h"

namespace uninstall {

// Printer handles belong to the spooler API: they must be released with ClosePrinter, not
// CloseHandle.
struct PrinterHandleTraits {
  using pointer = HANDLE;
  // Null marks "no handle" here, not INVALID_HANDLE_VALUE as with file handles.
  static pointer invalid() { return nullptr; }
  static void close(pointer handle) { ClosePrinter(handle); }
};

class WinspoolSpooler : public IPrintSpooler {
 public:
  std::vector<SpoolerDriver> Drivers(const std::string& environment) override;
  bool DeleteDriver(const std::string& environment, const std::string& driver) override;
  std::vector<std::string> DriverFiles(const std::string& environment) override;
  std::vector<SpoolerPrinter> Printers() override;
  bool PrinterOpens(const std::string& printer) override;
  bool DeletePortMonitor(const std::string& environment, const std::string& monitor) override;
  std::vector<std::string> PrintProcessors(const std::string& environment) override;
  bool DeleteProcessor(const std::string& environment, const std::string& processor) override;
  bool SetPrintProcessor(const std::string& printer, const std::string& processor,
                         const std::string& dataType) override;
  std::string NativeEnvironment() override;
  bool DeleteMachineKey(const std::string& key) override;
  void LogSkipped(const std::string& object, const char* reason) override;
};

// Lists the installed printers with the maker's marks into an emptied list, filtered by
// the options.
PrinterListing BuildListOfInstalledPrinters(std::vector<InstalledPrinter>& printers, const OsInfo& os,
                                            const ListingFilter& filter);

}  // namespace uninstall
