// Looks at the prefix's printers for the fax helper's printer tests.
//   printer_probe list                 "name|port" of every local printer
//   printer_probe open NAME            "open ok" or "open error <n>" (full access)
//   printer_probe remove NAME DRIVER   deletes the printer and the driver (clean-up)
#include <windows.h>
#include <winspool.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

int List() {
  DWORD needed = 0, count = 0;
  EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &count);
  std::vector<BYTE> buffer(needed ? needed : 1);
  if (!EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 2, buffer.data(), needed, &needed, &count)) {
    std::printf("enum error %lu\n", GetLastError());
    return 1;
  }
  const auto* printers = reinterpret_cast<const PRINTER_INFO_2A*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) std::printf("%s|%s\n", printers[i].pPrinterName, printers[i].pPortName);
  return 0;
}

int Open(const char* name) {
  PRINTER_DEFAULTSA defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE printer = nullptr;
  if (!OpenPrinterA(const_cast<char*>(name), &printer, &defaults)) {
    std::printf("open error %lu\n", GetLastError());
    return 0;
  }
  ClosePrinter(printer);
  std::printf("open ok\n");
  return 0;
}

int Remove(const char* name, const char* driver) {
  PRINTER_DEFAULTSA defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE printer = nullptr;
  if (OpenPrinterA(const_cast<char*>(name), &printer, &defaults)) {
    DeletePrinter(printer);
    ClosePrinter(printer);
  }
  DeletePrinterDriverA(nullptr, nullptr, const_cast<char*>(driver));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "list") == 0) return List();
  if (argc == 3 && std::strcmp(argv[1], "open") == 0) return Open(argv[2]);
  if (argc == 4 && std::strcmp(argv[1], "remove") == 0) return Remove(argv[2], argv[3]);
  std::fprintf(stderr, "usage: printer_probe list | open NAME | remove NAME DRIVER\n");
  return 2;
}
