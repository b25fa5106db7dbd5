#pragma once
// Recording stand-in for the source manager TWAIN_32.DLL: it answers every DSM_Entry call
// with one chosen return code and keeps a list of the calls for the test to read.
// A data source finds it as GetModuleHandleA("TWAIN_32.DLL") + "DSM_Entry"; a test program
// must have it loaded (linked, with WINEDLLOVERRIDES=twain_32=n, or loaded by full path).
// DSM_Entry itself is looked up with GetProcAddress, as sources do (twain::DSMENTRYPROC).
#include "common/twain/twain_types.h"

// One DSM_Entry call as the manager saw it.
struct FakeDsmRecord {
  int hasOrigin;              // pOrigin was not null
  int hasDest;                // pDest was not null
  twain::TW_IDENTITY origin;  // copy of *pOrigin, zero when null
  twain::TW_IDENTITY dest;    // copy of *pDest, zero when null
  twain::TW_UINT32 dg;
  twain::TW_UINT16 dat;
  twain::TW_UINT16 msg;
  twain::TW_MEMREF data;      // the pointer as passed, not followed
  twain::TW_UINT16 answered;  // the return code DSM_Entry gave
};

// The library's .def file does the exporting, so that i686 names stay undecorated.
#if defined(TANZ_FAKE_DSM_BUILD)
#define FAKE_DSM_API extern "C"
#else
#define FAKE_DSM_API extern "C" __declspec(dllimport)
#endif

// Number of calls recorded since the load or the last FakeDsm_Clear.
FAKE_DSM_API int FakeDsm_Count(void);
// Copies record `index` into *out and returns 1; returns 0 and leaves *out alone when
// index is out of range or out is null.
FAKE_DSM_API int FakeDsm_Get(int index, FakeDsmRecord* out);
FAKE_DSM_API void FakeDsm_Clear(void);
// The return code of every later DSM_Entry call (TWRC_SUCCESS after load).
FAKE_DSM_API void FakeDsm_SetResult(twain::TW_UINT16 rc);
