#pragma once
// What the test build of the data source exposes to test programs, beside DS_Entry.
#include <cstdint>

struct TanzTestAppState {
  int32_t engineExists;
  int32_t modelIndex;
  int32_t themedDrawing;
  double mainScale;
  double versionScale;
  double progressScale;
  char productName[64];
};

// Exported by the test build only: the application object's start-up results.
extern "C" typedef int(__cdecl* TanzTestGetAppStateProc)(TanzTestAppState* state);
extern "C" typedef void(__cdecl* TanzTestExitInstanceProc)();
extern "C" typedef int(__cdecl* TanzTestKeepAliveQueriesProc)();
// Re-processing passes left before their last line since the library was loaded.
extern "C" typedef int(__cdecl* TanzTestReprocessPassesLeftProc)();
// A change of theme to an active visual style (1) or the classic look (0), as the main
// dialog hears of it: bit 0 set when the application worked its flag out again (a
// version that draws themed), bit 1 the flag afterwards.
extern "C" typedef int(__cdecl* TanzTestThemeChangedProc)(int active);
