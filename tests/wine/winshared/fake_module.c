/* A module that only carries a version resource: stands in for copies of the common
   controls library of a chosen version. No runtime, so hundreds of copies load quickly. */
#include <windows.h>

BOOL WINAPI DllMainCRTStartup(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)instance;
  (void)reason;
  (void)reserved;
  return TRUE;
}
