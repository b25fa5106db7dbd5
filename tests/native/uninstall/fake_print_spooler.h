/*
 * Answers the removal code's spooler and INF queries from public containers a test fills
 * beforehand, and logs the requested changes for the test to check afterwards. A successful change
 * appends one text to a log in call order but leaves the containers alone, so a deleted driver is
 * still listed by the next query. A name in one of the failure sets makes the matching call return
 * false and log nothing.
 */
#pragma once
// A print spooler in memory that records every change, for the removal operations.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "uninstall/removal/print_spooler.h"
#include "uninstall/text/ansi_text.h"

namespace uninstall::test {

class FakePrintSpooler : public IPrintSpooler {
 public:
  std::map<std::string, std::vector<SpoolerDriver>> drivers;  // by environment asked for
  std::map<std::string, std::vector<std::string>> driverFiles;  // by environment asked for
  std::vector<SpoolerPrinter> printers;
  std::set<std::string> unopenable;
  // One set serves the three kinds, so a name in it fails as a driver, a monitor and a processor
  // alike, in whatever environment.
  std::set<std::string> failingDeletes;   // drivers, processors or monitors whose deletion fails
  std::set<std::string> lockedPrinters;   // printers whose settings cannot be written
  std::map<std::string, std::vector<std::string>> processors;
  std::vector<std::string> changes;
  std::vector<std::string> skipped;       // "<object>: <reason>"

  // An environment the test did not fill gives an empty list, since operator[] adds an empty entry
  // for it.
  std::vector<SpoolerDriver> Drivers(const std::string& environment) override { return drivers[environment]; }
  bool DeleteDriver(const std::string& environment, const std::string& driver) override {
    if (failingDeletes.count(driver)) return false;
    changes.push_back("delete driver " + environment + "|" + driver);
    return true;
  }
  std::vector<std::string> DriverFiles(const std::string& environment) override { return driverFiles[environment]; }
  std::vector<SpoolerPrinter> Printers() override { return printers; }
  bool PrinterOpens(const std::string& printer) override {
    for (const SpoolerPrinter& p : printers) {
      // The lookup uses the listed spelling, not the caller's, so unopenable must hold the name as
      // printers has it. A printer that is not listed does not open.
      if (TextsEqual(p.name, printer)) return unopenable.count(p.name) == 0;
    }
    return false;
  }
  bool DeletePortMonitor(const std::string& environment, const std::string& monitor) override {
    if (failingDeletes.count(monitor)) return false;
    changes.push_back("delete monitor " + environment + "|" + monitor);
    return true;
  }
  std::vector<std::string> PrintProcessors(const std::string& environment) override {
    return processors[environment];
  }
  bool DeleteProcessor(const std::string& environment, const std::string& processor) override {
    if (failingDeletes.count(processor)) return false;
    changes.push_back("delete processor " + environment + "|" + processor);
    return true;
  }
  bool SetPrintProcessor(const std::string& printer, const std::string& processor,
                         const std::string& dataType) override {
    // Compares the caller's spelling exactly, unlike PrinterOpens.
    if (lockedPrinters.count(printer)) return false;
    changes.push_back("switch " + printer + "|" + processor + "|" + dataType);
    return true;
  }
  std::string NativeEnvironment() override { return "Windows x64"; }
  bool DeleteMachineKey(const std::string& key) override {
    changes.push_back("delete key " + key);
    return true;
  }
  void LogSkipped(const std::string& object, const char* reason) override { skipped.push_back(object + ": " + reason); }
};

class FakeOemInfs : public OemInfStore {
 public:
  std::map<std::string, std::string> infOfDriver;
  std::vector<std::string> uninstalled;

  std::string FindForDriver(const std::string& driver) override {
    // A driver without an INF gives an empty string, and find leaves the map unchanged.
    const auto it = infOfDriver.find(driver);
    return it == infOfDriver.end() ? std::string() : it->second;
  }
  void Uninstall(const std::string& infFileName) override { uninstalled.push_back(infFileName); }
};

}  // namespace uninstall::test
