// The installation library stand-in's printer mode: a real Wine printer with Wine's
// PostScript driver and the test printer description that the package holds (the
// record's DataFile, copied into the program folder by the helper).
//   Install: the description into the printer driver folder, the driver (named by
//            IDS_DriverName), the printer (named by PrintName) on "FILE:" for USB or on
//            the record's port; 1 when the printer exists afterwards, else 0.
//   Check:   1 when the printer opens with full access.
//   Uninstall: the printer deleted.
#include <windows.h>
#include <winspool.h>

#include <string>

namespace {

// Offsets of the record the helper hands over.
constexpr std::size_t kProgramFolder = 0x400, kDriverName = 0xD00, kPrintName = 0xD40;
constexpr std::size_t kDataFile = 0xF00, kPortName = 0x1040, kConnection = 0x1460;

std::string Field(const unsigned char* record, std::size_t offset, std::size_t width) {
  const char* text = reinterpret_cast<const char*>(record + offset);
  std::size_t length = 0;
  while (length < width && text[length]) ++length;
  return std::string(text, length);
}

class ScopedPrinter {
 public:
  explicit ScopedPrinter(const std::string& name) {
    PRINTER_DEFAULTSA defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!OpenPrinterA(const_cast<char*>(name.c_str()), &printer_, &defaults)) printer_ = nullptr;
  }
  ScopedPrinter(const ScopedPrinter&) = delete;
  ScopedPrinter& operator=(const ScopedPrinter&) = delete;
  ~ScopedPrinter() {
    if (printer_) ClosePrinter(printer_);
  }
  HANDLE get() const { return printer_; }

 private:
  HANDLE printer_ = nullptr;
};

}  // namespace

int PrinterModeInstall(const unsigned char* record) {
  const std::string dataFile = Field(record, kDataFile, 32);
  const std::string driverName = Field(record, kDriverName, 64);
  std::string printName = Field(record, kPrintName, 64);
  char driverDir[MAX_PATH] = {};
  DWORD needed = 0;
  if (!GetPrinterDriverDirectoryA(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(driverDir), sizeof driverDir, &needed)) {
    return 0;
  }
  const std::string from = Field(record, kProgramFolder, 1024) + "\\" + dataFile;
  const std::string to = std::string(driverDir) + "\\" + dataFile;
  if (!CopyFileA(from.c_str(), to.c_str(), FALSE)) return 0;

  DRIVER_INFO_3A driver{};
  driver.cVersion = 3;
  driver.pName = const_cast<char*>(driverName.c_str());
  driver.pDriverPath = const_cast<char*>("wineps.drv");
  driver.pDataFile = const_cast<char*>(dataFile.c_str());
  driver.pConfigFile = const_cast<char*>("wineps.drv");
  if (!AddPrinterDriverExA(nullptr, 3, reinterpret_cast<BYTE*>(&driver), APD_COPY_NEW_FILES)) return 0;

  const short connection = *reinterpret_cast<const short*>(record + kConnection);
  std::string port = connection == 0 ? std::string("FILE:") : Field(record, kPortName, 1056);
  PRINTER_INFO_2A info{};
  info.pPrinterName = printName.data();
  info.pPortName = port.data();
  info.pDriverName = const_cast<char*>(driverName.c_str());
  info.pPrintProcessor = const_cast<char*>("WinPrint");
  info.pDatatype = const_cast<char*>("RAW");
  info.Attributes = PRINTER_ATTRIBUTE_LOCAL;
  HANDLE printer = AddPrinterA(nullptr, 2, reinterpret_cast<BYTE*>(&info));
  if (!printer) return 0;
  ClosePrinter(printer);
  return 1;
}

int PrinterModeCheck(const unsigned char* record) {
  const ScopedPrinter printer(Field(record, kPrintName, 64));
  return printer.get() ? 1 : 0;
}

int PrinterModeUninstall(const unsigned char* record) {
  const ScopedPrinter printer(Field(record, kPrintName, 64));
  return printer.get() && DeletePrinter(printer.get()) ? 1 : 0;
}
