// Stand-in for the driver package's printer installation library. Each call appends a
// 32-byte name (NUL-padded) and the 5220 bytes of the record it got to the file that
// TANZ_SPOOLWRIGHT_LOG names. Results come from the file TANZ_SPOOLWRIGHT_CONTROL names
// (lines "InstallPrinter=<n>", "CheckPrinterInstalled=<n>"), never from the package's
// INI file, which is what the helper under test reads. Defaults: 1 and 1.
// Built in variants that lack one export (STANDIN_WITHOUT_INSTALL, STANDIN_WITHOUT_CHECK).
// With "Printer=1" in the control file the calls act on a real Wine printer instead
// (printer_mode.cpp); their results are then those of the printer calls.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr std::size_t kRecordBytes = 5220;

std::string Env(const char* name) {
  char value[1024];
  const DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
  return n > 0 && n < sizeof value ? std::string(value, n) : std::string();
}

void Log(const char* function, const void* record) {
  FILE* f = std::fopen(Env("TANZ_SPOOLWRIGHT_LOG").c_str(), "ab");
  if (!f) return;
  char name[32] = {};
  std::strncpy(name, function, sizeof name - 1);
  std::fwrite(name, 1, sizeof name, f);
  std::fwrite(record, 1, kRecordBytes, f);
  std::fclose(f);
}

int ControlValue(const char* key, int fallback) {
  FILE* f = std::fopen(Env("TANZ_SPOOLWRIGHT_CONTROL").c_str(), "rb");
  if (!f) return fallback;
  int value = fallback;
  char line[256];
  const std::size_t keyLength = std::strlen(key);
  while (std::fgets(line, sizeof line, f)) {
    if (std::strncmp(line, key, keyLength) == 0 && line[keyLength] == '=') value = std::atoi(line + keyLength + 1);
  }
  std::fclose(f);
  return value;
}

}  // namespace

int PrinterModeInstall(const unsigned char* record);
int PrinterModeCheck(const unsigned char* record);
int PrinterModeUninstall(const unsigned char* record);

namespace {
bool PrinterMode() { return ControlValue("Printer", 0) == 1; }
}  // namespace

#ifndef STANDIN_WITHOUT_INSTALL
extern "C" __declspec(dllexport) int WINAPI InstallPrinter(void* record) {
  Log("InstallPrinter", record);
  if (PrinterMode()) return PrinterModeInstall(static_cast<const unsigned char*>(record));
  return ControlValue("InstallPrinter", 1);
}
#endif

#ifndef STANDIN_WITHOUT_CHECK
extern "C" __declspec(dllexport) int WINAPI CheckPrinterInstalled(void* record) {
  Log("CheckPrinterInstalled", record);
  if (PrinterMode()) return PrinterModeCheck(static_cast<const unsigned char*>(record));
  return ControlValue("CheckPrinterInstalled", 1);
}
#endif

extern "C" __declspec(dllexport) int WINAPI UninstallPrinter(void* record) {
  Log("UninstallPrinter", record);
  if (PrinterMode()) return PrinterModeUninstall(static_cast<const unsigned char*>(record));
  return 1;
}
