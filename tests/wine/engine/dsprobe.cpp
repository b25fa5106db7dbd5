// Loads a data source as a host would and says how its start-up went, by exit code:
// 0 loaded, 3 loaded and drawing with visual styles (test build only), 1 the load
// failed, 2 bad arguments. With "active" or "classic" after the path the test build is
// then told of a change to that theme, and the exit code is 10 plus its answer (bit 0
// the flag was worked out again, bit 1 the flag). Copies of this program with other
// names get other Windows versions from Wine's per-program settings.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "testbed/seams/test_seams.h"

int main(int argc, char** argv) {
  const bool change = argc == 3 && (std::strcmp(argv[2], "active") == 0 || std::strcmp(argv[2], "classic") == 0);
  if (argc != 2 && !change) {
    std::fprintf(stderr, "usage: dsprobe <data source path> [active|classic]\n");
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
  if (change) {
    auto themeChanged = reinterpret_cast<TanzTestThemeChangedProc>(
        reinterpret_cast<void*>(GetProcAddress(ds, "TanzTest_ThemeChanged")));
    const int answer = themeChanged != nullptr ? themeChanged(std::strcmp(argv[2], "active") == 0) : -1;
    FreeLibrary(ds);
    std::printf("theme change: %d\n", answer);
    return answer < 0 ? 2 : 10 + answer;
  }
  FreeLibrary(ds);
  std::printf("loaded%s\n", themed ? ", themed" : "");
  return themed ? 3 : 0;
}
