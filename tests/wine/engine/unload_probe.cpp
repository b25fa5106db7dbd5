// A careless host: loads the data source itself (no source manager; the recording
// TWAIN_32.DLL beside this program takes its messages), opens it, and frees the library
// without closing it. Prints one line per step and, last, how long FreeLibrary took and
// whether the module is still mapped. Exit code 0 when every step answered as expected
// and the process then ended normally; the caller checks that exit code, under a time
// limit, so a deadlock or a crash at the unload or at the process's end fails.
//   unload_probe SOURCE transfer   open, enable, first memory strip, free
//   unload_probe SOURCE open       open, free
//   unload_probe SOURCE closed     open, close, free (the real unload)
//   unload_probe SOURCE child      open, start a child that inherits handles and
//                                  outlives this process, end without closing
//   unload_probe - wait            the child: waits 120 s (longer than the caller waits
//                                  for the device to be free again)
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/twain/twain_types.h"
#include "testbed/fake_dsm/fake_dsm.h"

namespace {

using namespace twain;

bool Expect(const char* step, TW_UINT16 rc, TW_UINT16 wanted) {
  std::printf("%s rc=%u\n", step, static_cast<unsigned>(rc));
  std::fflush(stdout);
  return rc == wanted;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: unload_probe <data source path> transfer|open|closed\n");
    return 2;
  }
  const std::string mode = argv[2];
  if (mode == "wait") {
    Sleep(120000);
    return 0;
  }
  if (mode != "transfer" && mode != "open" && mode != "closed" && mode != "child") return 2;
  // The source sends its messages to the loaded TWAIN_32.DLL: the recording one.
  if (GetModuleHandleA("TWAIN_32.DLL") == nullptr && LoadLibraryA("TWAIN_32.DLL") == nullptr) {
    std::printf("no TWAIN_32.DLL\n");
    return 3;
  }
  HMODULE ds = LoadLibraryA(argv[1]);
  if (ds == nullptr) {
    std::printf("load failed (%lu)\n", GetLastError());
    return 1;
  }
  auto entry = reinterpret_cast<DSENTRYPROC>(reinterpret_cast<void*>(GetProcAddress(ds, "DS_Entry")));
  if (entry == nullptr) return 1;

  TW_IDENTITY host{};
  host.Id = 1;
  std::strcpy(host.ProductName, "unload probe");
  TW_IDENTITY source{};
  source.Id = 2;
  if (!Expect("open", entry(&host, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &source), TWRC_SUCCESS)) return 1;

  std::vector<unsigned char> strip;
  if (mode == "transfer") {
    TW_USERINTERFACE ui{0, 0, nullptr};
    if (!Expect("enable", entry(&host, DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui), TWRC_SUCCESS)) return 1;
    std::printf("manager-messages=%d\n", FakeDsm_Count());
    TW_SETUPMEMXFER setup{};
    if (!Expect("setupmem", entry(&host, DG_CONTROL, DAT_SETUPMEMXFER, MSG_GET, &setup), TWRC_SUCCESS)) return 1;
    strip.resize(setup.Preferred);
    TW_IMAGEMEMXFER xfer{};
    xfer.Memory.Flags = TWMF_APPOWNS | TWMF_POINTER;
    xfer.Memory.Length = setup.Preferred;
    xfer.Memory.TheMem = strip.data();
    // More strips follow: the scan thread runs and the transfer holds the scanner.
    if (!Expect("memory-strip", entry(&host, DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &xfer), TWRC_SUCCESS)) return 1;
  } else if (mode == "child") {
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, sizeof(self));
    std::string command = std::string("\"") + self + "\" - wait";
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION child{};
    const BOOL started = CreateProcessA(self, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child);
    std::printf("child started=%d\n", started ? 1 : 0);
    if (!started) return 1;
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    // The process ends with the source open: the system closes its handles.
    return 0;
  } else if (mode == "closed") {
    if (!Expect("close", entry(&host, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, nullptr), TWRC_SUCCESS)) return 1;
  }

  const DWORD start = GetTickCount();
  const BOOL freed = FreeLibrary(ds);
  const DWORD took = GetTickCount() - start;
  const bool mapped = GetModuleHandleA("T7310TDS.ds") != nullptr;
  std::printf("freelibrary ok=%d ms=%lu still-mapped=%d\n", freed ? 1 : 0, static_cast<unsigned long>(took),
              mapped ? 1 : 0);
  std::fflush(stdout);
  return freed ? 0 : 1;
}
