/* A colour library as a download folder might hold one beside an elevated program: it
   answers every colour directory query with a folder of its own choosing. */
#include <windows.h>

BOOL WINAPI DllMainCRTStartup(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)instance;
  (void)reason;
  (void)reserved;
  return TRUE;
}

__declspec(dllexport) BOOL WINAPI GetColorDirectoryA(const char* machine, char* buffer, DWORD* size) {
  static const char planted[] = "C:\\planted";
  (void)machine;
  if (!buffer || !size || *size < sizeof planted) return FALSE;
  for (unsigned i = 0; i < sizeof planted; ++i) buffer[i] = planted[i];
  *size = sizeof planted;
  return TRUE;
}
