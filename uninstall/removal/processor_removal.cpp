/*
 * Removes the print processors and port monitors listed in the remove set, leaving the system's
 * own in place. Processors are taken from the spooler's installed list and matched by name, and
 * their printers are moved to WinPrint before the deletion. Monitors are taken straight from the
 * remove set, so the spooler's answer decides whether one was deleted. In both cases the registry
 * key is touched only after a successful deletion.
 */
#include "uninstall/removal/processor_removal.h"

#include "uninstall/text/ansi_text.h"

namespace uninstall {
namespace {

// The monitors Windows installs itself; printers of other makers depend on them.
constexpr const char* kSystemMonitors[] = {
    "Local Port", "Standard TCP/IP Port", "USB Monitor", "WSD Port", "LPR Port", "Microsoft Shared Fax Monitor",
    "AppleTalk Printing Devices", "BJ Language Monitor", "PJL Language Monitor", "Appmon",
};

bool Names(const EntryList& list, const std::string& name) {
  for (const std::string& entry : list) {
    if (TextsEqual(entry, name)) return true;
  }
  return false;
}

}  // namespace

bool IsSystemPrintProcessor(const std::string& name) { return TextsEqual(name, kSystemPrintProcessor); }

bool IsSystemMonitor(const std::string& name) {
  for (const char* monitor : kSystemMonitors) {
    if (TextsEqual(name, monitor)) return true;
  }
  return false;
}

bool SwitchPrintersToWinPrint(IPrintSpooler& spooler, const std::string& processor) {
  // A failure does not end the loop: the remaining printers are still tried, and those already
  // switched stay on WinPrint even though the result is false.
  bool all = true;
  for (const SpoolerPrinter& printer : spooler.Printers()) {
    if (!TextsEqual(printer.printProcessor, processor)) continue;
    if (!spooler.SetPrintProcessor(printer.name, kSystemPrintProcessor, "RAW")) all = false;
  }
  return all;
}

int RemovePrintProcessors(const UninstallDatabase& database, IPrintSpooler& spooler, const std::string& environment) {
  const EntryList& named = database.removeSet.List(ListKind::PrintProcessors);
  if (named.empty()) return 0;
  // Logging runs over the named entries rather than the installed ones, so a system processor is
  // recorded even if this environment does not list it.
  for (const std::string& processor : named) {
    if (IsSystemPrintProcessor(processor)) spooler.LogSkipped(processor, "the system's print processor");
  }
  int deleted = 0;
  for (const std::string& processor : spooler.PrintProcessors(environment)) {
    if (!Names(named, processor) || IsSystemPrintProcessor(processor)) continue;
    // Deleting now would leave a printer pointing at a missing processor, so one failed switch
    // keeps the processor.
    if (!SwitchPrintersToWinPrint(spooler, processor)) continue;
    if (!spooler.DeleteProcessor(environment, processor)) continue;
    ++deleted;
    if (database.isWin9x) {
      spooler.DeleteMachineKey("System\\CurrentControlSet\\control\\Print\\Environments\\Windows 4.0\\Print Processors\\" +
                               processor);
    } else {
      // An empty environment stands for the system's own, but the key path needs its name.
      const std::string env = environment.empty() ? spooler.NativeEnvironment() : environment;
      spooler.DeleteMachineKey("System\\CurrentControlSet\\control\\Print\\Environments\\" + env +
                               "\\Print Processors\\" + processor);
    }
  }
  return deleted;
}

int RemoveMonitors(const UninstallDatabase& database, IPrintSpooler& spooler, const std::string& environment) {
  int deleted = 0;
  for (const std::string& monitor : database.removeSet.List(ListKind::Monitors)) {
    // An empty name would make the key path below end at "Monitors\", the parent of the monitors'
    // keys.
    if (monitor.empty()) continue;
    if (IsSystemMonitor(monitor)) {
      spooler.LogSkipped(monitor, "a monitor of the system");
      continue;
    }
    if (!spooler.DeletePortMonitor(environment, monitor)) continue;
    ++deleted;
    // On Win32s the monitor still counts as deleted, but no registry key is removed.
    if (!database.osInfo.IsWin32s()) {
      spooler.DeleteMachineKey("System\\CurrentControlSet\\control\\Print\\Monitors\\" + monitor);
    }
  }
  return deleted;
}

}  // namespace uninstall
