// Stand-in for the driver package's installer: loads the helper library, calls one of
// its exports with the given parameter text and prints "result <n>".
//   drvhelp_host <library> install|uninstall <text>|-null
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {
using Export = int(WINAPI*)(HWND, DWORD, const char*);
}

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: drvhelp_host <library> install|uninstall <text>|-null\n");
    return 2;
  }
  HMODULE library = LoadLibraryA(argv[1]);
  if (!library) {
    std::fprintf(stderr, "cannot load %s (error %lu)\n", argv[1], GetLastError());
    return 2;
  }
  const char* name = std::strcmp(argv[2], "install") == 0 ? "drvhelpMain" : "DrvUnInstMain";
  auto call = reinterpret_cast<Export>(reinterpret_cast<void*>(GetProcAddress(library, name)));
  if (!call) {
    std::fprintf(stderr, "no export %s\n", name);
    FreeLibrary(library);
    return 2;
  }
  const char* text = std::strcmp(argv[3], "-null") == 0 ? nullptr : argv[3];
  const int result = call(nullptr, 0, text);
  std::printf("result %d\n", result);
  std::fflush(stdout);
  FreeLibrary(library);
  return 0;
}
