#pragma once
// The print spooler as the removal steps use it. The Windows side implements it with
// winspool; tests record the calls (Wine cannot show several of them: it deletes drivers
// in use and answers some deletions without doing them).
#include <cstdint>
#include <string>
#include <vector>

namespace uninstall {

// An installed printer driver (level 2): the environment is the driver's own.
struct SpoolerDriver {
  std::string name;
  std::string environment;
  std::uint32_t version = 0;
};

// A printer as the spooler has it now (level 2).
struct SpoolerPrinter {
  std::string name;
  std::string driver;
  std::string printProcessor;
};

class IPrintSpooler {
 public:
  virtual ~IPrintSpooler() = default;
  // The installed drivers of an environment ("" for the system's own).
  virtual std::vector<SpoolerDriver> Drivers(const std::string& environment) = 0;
  virtual bool DeleteDriver(const std::string& environment, const std::string& driver) = 0;
  // Every file of the environment's installed drivers (driver, data, configuration, help
  // and dependent files), as the spooler names them.
  virtual std::vector<std::string> DriverFiles(const std::string& environment) = 0;
  // Local printers and connections.
  virtual std::vector<SpoolerPrinter> Printers() = 0;
  virtual bool PrinterOpens(const std::string& printer) = 0;
  virtual bool DeletePortMonitor(const std::string& environment, const std::string& monitor) = 0;
  virtual std::vector<std::string> PrintProcessors(const std::string& environment) = 0;
  virtual bool DeleteProcessor(const std::string& environment, const std::string& processor) = 0;
  // Writes a printer's print processor, then its data type; false when either fails.
  virtual bool SetPrintProcessor(const std::string& printer, const std::string& processor,
                                 const std::string& dataType) = 0;
  // The environment the spooler means when none is given ("Windows x64" on x64).
  virtual std::string NativeEnvironment() = 0;
  // Deletes a key below HKEY_LOCAL_MACHINE (without subkeys).
  virtual bool DeleteMachineKey(const std::string& key) = 0;
  // An object a script named but the removal leaves alone, with the reason, for the audit.
  virtual void LogSkipped(const std::string& object, const char* reason) = 0;
};

// The OEM INF files a driver package left in the system's INF folder.
class OemInfStore {
 public:
  virtual ~OemInfStore() = default;
  // The file name of the OEM INF whose PrinterName1 names the driver, or empty.
  virtual std::string FindForDriver(const std::string& driver) = 0;
  virtual void Uninstall(const std::string& infFileName) = 0;
};

}  // namespace uninstall
