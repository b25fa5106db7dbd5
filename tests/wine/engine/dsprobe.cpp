// Loads a data source as a host would and says how its start-up went, by exit code:
// 0 loaded, 3 loaded and drawing with visual styles (test build only), 1 the load
// failed, 2 bad arguments. Copies of this program with other names get other Windows
// versions from Wine's per-program settings.
#include <windows.h>

#include <cstdio>

#include "testbed/seams/test_seams.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: dsprobe <data source path>\n");
    return 2;
  }
  HMODULE ds = LoadLibraryA(argv[1]);
  if (ds == nullptr) {
    std::printf("load failed (%lu)\n", GetLastError());
    return 1;
  }
  TanzTestAppState state{};
  auto getState = reinterpret_cast<TanzTestGetAppStateProc>(
      reinterpret_cast<void*>(GetProcAddress(ds, "TanzTest_GetAppState")));
  const bool themed = getState != nullptr && getState(&state) && state.themedDrawing;
  FreeLibrary(ds);
  std::printf("loaded%s\n", themed ? ", themed" : "");
  return themed ? 3 : 0;
}
