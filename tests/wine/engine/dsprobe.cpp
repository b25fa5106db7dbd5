// Loads a data source as a host would and says whether it stayed loaded: exit code 0
// when it did, 1 when the load failed, 2 for bad arguments. Copies of this program with
// other names get other Windows versions from Wine's per-program settings.
#include <windows.h>

#include <cstdio>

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
  FreeLibrary(ds);
  std::printf("loaded\n");
  return 0;
}
