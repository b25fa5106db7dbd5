// Stands in for the programs the uninstaller starts (the masking product's program, the
// scanner's and fax's own uninstallers): appends "start <command line>" to the file
// TANZ_STANDIN_LOG names, waits TANZ_STANDIN_MS milliseconds (default 2000), then
// appends "end" and exits 0.
#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

std::string Env(const char* name) {
  char value[1024] = {};
  const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
  return length > 0 && length < sizeof value ? value : "";
}

void Log(const std::string& line) {
  const std::string path = Env("TANZ_STANDIN_LOG");
  if (!path.empty()) std::ofstream(path, std::ios::app) << line << "\n";
}

}  // namespace

int main() {
  Log(std::string("start ") + GetCommandLineA());
  const std::string ms = Env("TANZ_STANDIN_MS");
  Sleep(ms.empty() ? 2000 : static_cast<DWORD>(std::strtoul(ms.c_str(), nullptr, 10)));
  Log("end");
  return 0;
}
