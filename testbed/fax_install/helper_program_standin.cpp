// Stand-in for the driver package's 64-bit helper program (and, copied under another
// name, for a decoy that must never run). Appends its own module path and its command
// line, "path|command line", to the file TANZ_HELPER_PROGRAM_LOG names.
#include <windows.h>

#include <cstdio>

int main() {
  char log[1024];
  const DWORD n = GetEnvironmentVariableA("TANZ_HELPER_PROGRAM_LOG", log, sizeof log);
  if (n == 0 || n >= sizeof log) return 1;
  char module[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, module, MAX_PATH);
  FILE* f = std::fopen(log, "ab");
  if (!f) return 1;
  std::fprintf(f, "%s|%s\n", module, GetCommandLineA());
  std::fclose(f);
  return 0;
}
