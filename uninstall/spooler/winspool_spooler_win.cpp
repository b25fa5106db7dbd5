/*
 * Wraps the Windows spooler calls for the rest of the program and builds the list of installed
 * printers. The enumerating methods share Enumerate, which returns a raw buffer whose records
 * point into that same buffer, so each method copies the texts into strings before it returns.
 * Methods that work on one printer open a handle for that call alone. Failures show up as empty
 * lists or false. BuildListOfInstalledPrinters does its own enumeration, because its record level
 * depends on the system and it reports separately that the spooler is unavailable.
 */
#include "uninstall/spooler/winspool_spooler_win.h"

#include <winspool.h>

#include "common/win/unique_handle.h"
#include "uninstall/platform/refusal_log_win.h"
#include "uninstall/text/ansi_text.h"

namespace uninstall {
namespace {

using UniquePrinter = tanz::UniqueHandle<PrinterHandleTraits>;

// A null environment means the current one to the spooler. Otherwise the pointer belongs to the
// string passed in, which must outlive the call; the cast is there because the API takes non-const
// text that it does not change.
char* EnvironmentArg(const std::string& environment) {
  return environment.empty() ? nullptr : const_cast<char*>(environment.c_str());
}

// Calls an enumeration twice: for the size, then into a buffer of that size.
template <class Call>
std::vector<BYTE> Enumerate(Call call, DWORD* count) {
  DWORD needed = 0;
  *count = 0;
  // Expected to fail for lack of a buffer; only the size in needed matters.
  call(nullptr, 0, &needed, count);
  // Zero covers both an empty list and a failed call, and callers cannot tell them apart.
  if (needed == 0) return {};
  std::vector<BYTE> buffer(needed);
  // The second call can fail when the list grew after the first. The count is then set to 0, so
  // that the callers' loops do not run over an empty buffer.
  if (!call(buffer.data(), needed, &needed, count)) {
    *count = 0;
    return {};
  }
  return buffer;
}

// The spooler may leave text fields null, and building a std::string from null is undefined.
std::string Text(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

std::vector<SpoolerDriver> WinspoolSpooler::Drivers(const std::string& environment) {
  DWORD count = 0;
  const std::vector<BYTE> buffer = Enumerate(
      [&](BYTE* b, DWORD size, DWORD* needed, DWORD* n) {
        return EnumPrinterDriversA(nullptr, EnvironmentArg(environment), 2, b, size, needed, n);
      },
      &count);
  std::vector<SpoolerDriver> drivers;
  const auto* info = reinterpret_cast<const DRIVER_INFO_2A*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) {
    drivers.push_back({Text(info[i].pName), Text(info[i].pEnvironment), info[i].cVersion});
  }
  return drivers;
}

// Takes the driver off the spooler's list; its files stay on disk.
bool WinspoolSpooler::DeleteDriver(const std::string& environment, const std::string& driver) {
  return DeletePrinterDriverA(nullptr, EnvironmentArg(environment), const_cast<char*>(driver.c_str())) != FALSE;
}

// Level 3 is used because its records name the driver's files. A file shared by several drivers
// appears once for each of them, as nothing is sorted or merged here.
std::vector<std::string> WinspoolSpooler::DriverFiles(const std::string& environment) {
  DWORD count = 0;
  const std::vector<BYTE> buffer = Enumerate(
      [&](BYTE* b, DWORD size, DWORD* needed, DWORD* n) {
        return EnumPrinterDriversA(nullptr, EnvironmentArg(environment), 3, b, size, needed, n);
      },
      &count);
  std::vector<std::string> files;
  const auto* info = reinterpret_cast<const DRIVER_INFO_3A*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) {
    // These four are single paths, any of which may be missing.
    for (const char* file : {info[i].pDriverPath, info[i].pDataFile, info[i].pConfigFile, info[i].pHelpFile}) {
      if (file != nullptr && *file != '\0') files.push_back(file);
    }
    // A list of names, each ended by a NUL, the list by an empty one.
    for (const char* file = info[i].pDependentFiles; file != nullptr && *file != '\0'; file += strlen(file) + 1) {
      files.push_back(file);
    }
  }
  return files;
}

std::vector<SpoolerPrinter> WinspoolSpooler::Printers() {
  DWORD count = 0;
  const std::vector<BYTE> buffer = Enumerate(
      [&](BYTE* b, DWORD size, DWORD* needed, DWORD* n) {
        return EnumPrintersA(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 2, b, size, needed, n);
      },
      &count);
  std::vector<SpoolerPrinter> printers;
  const auto* info = reinterpret_cast<const PRINTER_INFO_2A*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) {
    printers.push_back({Text(info[i].pPrinterName), Text(info[i].pDriverName), Text(info[i].pPrintProcessor)});
  }
  return printers;
}

// Asks for read access only and closes the handle again on return; the answer is just whether the
// open worked.
bool WinspoolSpooler::PrinterOpens(const std::string& printer) {
  UniquePrinter handle;
  PRINTER_DEFAULTSA defaults = {nullptr, nullptr, PRINTER_READ};
  return OpenPrinterA(const_cast<char*>(printer.c_str()), handle.put(), &defaults) != FALSE;
}

bool WinspoolSpooler::DeletePortMonitor(const std::string& environment, const std::string& monitor) {
  return ::DeleteMonitorA(nullptr, EnvironmentArg(environment), const_cast<char*>(monitor.c_str())) != FALSE;
}

std::vector<std::string> WinspoolSpooler::PrintProcessors(const std::string& environment) {
  DWORD count = 0;
  const std::vector<BYTE> buffer = Enumerate(
      [&](BYTE* b, DWORD size, DWORD* needed, DWORD* n) {
        return EnumPrintProcessorsA(nullptr, EnvironmentArg(environment), 1, b, size, needed, n);
      },
      &count);
  std::vector<std::string> names;
  const auto* info = reinterpret_cast<const PRINTPROCESSOR_INFO_1A*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) names.push_back(Text(info[i].pName));
  return names;
}

bool WinspoolSpooler::DeleteProcessor(const std::string& environment, const std::string& processor) {
  return ::DeletePrintProcessorA(nullptr, EnvironmentArg(environment), const_cast<char*>(processor.c_str())) != FALSE;
}

// Changes the printer in two steps: first the processor with the old data type, then the data
// type. When the second step fails, the result is false although the new processor is already set.
bool WinspoolSpooler::SetPrintProcessor(const std::string& printer, const std::string& processor,
                                        const std::string& dataType) {
  UniquePrinter handle;
  PRINTER_DEFAULTSA defaults = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!OpenPrinterA(const_cast<char*>(printer.c_str()), handle.put(), &defaults)) return false;
  DWORD needed = 0;
  GetPrinterA(handle.get(), 2, nullptr, 0, &needed);
  if (needed == 0) return false;
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterA(handle.get(), 2, buffer.data(), needed, &needed)) return false;
  auto* info = reinterpret_cast<PRINTER_INFO_2A*>(buffer.data());
  // The record wants a writable pointer, so the text is copied. The copy has to live until the
  // second SetPrinterA call, which passes the same record again.
  std::string newProcessor = processor;
  info->pPrintProcessor = newProcessor.data();
  // Null leaves the printer's security unchanged in both calls.
  info->pSecurityDescriptor = nullptr;
  if (!SetPrinterA(handle.get(), 2, buffer.data(), 0)) return false;
  std::string newType = dataType;
  info->pDatatype = newType.data();
  return SetPrinterA(handle.get(), 2, buffer.data(), 0) != FALSE;
}

// Chosen by how the program was built, not by the system it runs on: a 32-bit build names the x86
// environment on 64-bit Windows too.
std::string WinspoolSpooler::NativeEnvironment() {
#if defined(_WIN64)
  return "Windows x64";
#else
  return "Windows NT x86";
#endif
}

// False also for a key that does not exist. On NT systems RegDeleteKeyA refuses a key that has
// subkeys, so those must go first.
bool WinspoolSpooler::DeleteMachineKey(const std::string& key) {
  return RegDeleteKeyA(HKEY_LOCAL_MACHINE, key.c_str()) == ERROR_SUCCESS;
}

void WinspoolSpooler::LogSkipped(const std::string& object, const char* reason) { LogRefusal(object, reason); }

PrinterListing BuildListOfInstalledPrinters(std::vector<InstalledPrinter>& printers, const OsInfo& os,
                                            const ListingFilter& filter) {
  // Cleared before anything can fail, so that no records of an earlier listing remain.
  printers.clear();
  PrinterListing listing;
  // Levels 4 and 5 are the light records of NT and Windows 9x. Only the printer name is taken from
  // them; the details come from a level 2 query for each printer.
  const DWORD level = os.IsNT() ? 4 : (os.IsWin9x() ? 5 : 2);
  DWORD needed = 0;
  DWORD count = 0;
  EnumPrintersA(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, level, nullptr, 0, &needed, &count);
  if (needed == 0) {
    // Has to stay directly behind the enumeration, since another API call could replace the last
    // error.
    listing.spoolerUnavailable = GetLastError() == RPC_S_SERVER_UNAVAILABLE;
    return listing;
  }
  std::vector<BYTE> buffer(needed);
  if (!EnumPrintersA(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, level, buffer.data(), needed, &needed,
                     &count)) {
    return listing;
  }
  char device[MAX_PATH] = {};
  GetProfileStringA("windows", "device", "", device, sizeof device);
  std::string defaultName = device;
  // The entry has the form name,driver,port: "P1,winspool,LPT1:" is cut to "P1".
  if (const std::size_t comma = defaultName.find(','); comma != std::string::npos) defaultName.resize(comma);
  char computer[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD computerSize = sizeof computer;
  if (!os.IsWin32s()) GetComputerNameA(computer, &computerSize);

  for (DWORD i = 0; i < count; ++i) {
    const char* name = nullptr;
    // The three record types differ in size, so the index is right only on the type that matches
    // level.
    if (level == 4) name = reinterpret_cast<const PRINTER_INFO_4A*>(buffer.data())[i].pPrinterName;
    else if (level == 5) name = reinterpret_cast<const PRINTER_INFO_5A*>(buffer.data())[i].pPrinterName;
    else name = reinterpret_cast<const PRINTER_INFO_2A*>(buffer.data())[i].pPrinterName;
    if (name == nullptr) continue;
    UniquePrinter handle;
    PRINTER_DEFAULTSA defaults = {nullptr, nullptr, PRINTER_READ};
    // A printer that cannot be opened for reading is left out of the list, and the listing goes
    // on.
    if (!OpenPrinterA(const_cast<char*>(name), handle.put(), &defaults)) continue;

    InstalledPrinter printer;
    char data[257] = {};
    DWORD type = 0;
    DWORD size = 0;
    // The presence of the property decides, not its content. On Win32s each printer counts as ours
    // without being asked.
    printer.isOurs = os.IsWin32s() ||
                     GetPrinterDataA(handle.get(), const_cast<char*>("TascomiDriver0F"), &type,
                                     reinterpret_cast<BYTE*>(data), 256, &size) == ERROR_SUCCESS;
    size = 0;
    if (GetPrinterDataA(handle.get(), const_cast<char*>("TembxPrinter"), &type, reinterpret_cast<BYTE*>(data), 256,
                        &size) == ERROR_SUCCESS) {
      // The property need not end with a NUL, and data may still hold bytes of the one read
      // before. The bound of 256 is the last index of the 257 bytes.
      data[std::min<DWORD>(size, 256)] = '\0';
      printer.maskedName = CutToWidth(data);
    }
    DWORD infoSize = 0;
    GetPrinterA(handle.get(), 2, nullptr, 0, &infoSize);
    std::vector<BYTE> info(infoSize);
    if (infoSize == 0 || !GetPrinterA(handle.get(), 2, info.data(), infoSize, &infoSize)) {
      // The records listed so far stay; the listing counts as failed.
      return PrinterListing{};
    }
    const auto* info2 = reinterpret_cast<const PRINTER_INFO_2A*>(info.data());
    printer.name = CutToWidth(Text(info2->pPrinterName));
    printer.driver = CutToWidth(Text(info2->pDriverName));
    // Either sign is enough: the printer's own attribute or the name in the device entry.
    printer.isDefault = ((info2->Attributes & PRINTER_ATTRIBUTE_DEFAULT) != 0 || printer.name == defaultName) ? 1 : 0;
    const std::string server = Text(info2->pServerName);
    // A printer shared by this computer itself may carry its name, as "PC1" or "\\PC1". Its server
    // field then stays empty, and RemovePrinters deletes it as a local printer instead of dropping
    // a connection.
    if (!os.IsWin32s() && !server.empty() && TextsDiffer(server, computer) &&
        TextsDiffer(server, std::string("\\\\") + computer)) {
      printer.server = CutToWidth(server);
    }
    // Comes before push_back, which stores a copy; changes made to printer later would be lost.
    ApplyListingFilter(filter, printer);
    printers.push_back(printer);
    ++listing.count;
  }
  return listing;
}

}  // namespace uninstall
