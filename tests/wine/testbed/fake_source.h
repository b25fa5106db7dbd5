#pragma once
// A tiny TWAIN data source for the testbed's own tests (testbed_fake_source.ds). It answers
// DG_CONTROL/DAT_IDENTITY/MSG_GET with kFakeSourceIdentity below, keeps a list of every
// DS_Entry call and, like a real source, sends MSG_XFERREADY to the manager when enabled.
//
// Environment, read at load (for runs through a source manager in another process):
//   TANZ_FAKE_SOURCE_RESULT  return code of every triplet except DAT_IDENTITY/MSG_GET
//   TANZ_FAKE_SOURCE_LOG     file to which each DS_Entry call is appended as one line:
//                            "DS_Entry DG=<n> DAT=<n> MSG=<n> rc=<n>"
//   TANZ_FAKE_SOURCE_ENABLE_SENDS  "closereq": enabling sends MSG_CLOSEDSREQ instead of
//                            MSG_XFERREADY, as a source whose user closed its dialog
//
// Tests in the same process reach it with GetProcAddress (see FakeSourceApi).
#include "common/twain/twain_types.h"

struct FakeSourceCall {
  const twain::TW_IDENTITY* origin;  // as passed, not followed
  twain::TW_UINT32 dg;
  twain::TW_UINT16 dat;
  twain::TW_UINT16 msg;
  twain::TW_MEMREF data;
  twain::TW_UINT16 answered;
};

// The identity the fake answers to MSG_GET; Id 0 as real sources answer before opening.
inline constexpr char kFakeManufacturer[] = "Tanz Testbed";
inline constexpr char kFakeProductFamily[] = "Fake Sources";
inline constexpr char kFakeProductName[] = "Tanz Fake Source";
inline constexpr char kFakeVersionInfo[] = "fake 1.2";
inline constexpr twain::TW_UINT16 kFakeVersionMajor = 1;
inline constexpr twain::TW_UINT16 kFakeVersionMinor = 2;

// The DSM_Entry answer to the last message the fake sent; kFakeNothingSent before the
// first and when no TWAIN_32.DLL with DSM_Entry was loaded.
inline constexpr int kFakeNothingSent = -1;

// Exports besides DS_Entry (plain C calling convention).
using FakeSource_CountProc = int (*)(void);
using FakeSource_GetProc = int (*)(int index, FakeSourceCall* out);  // 1, or 0 out of range
using FakeSource_ClearProc = void (*)(void);
using FakeSource_SetResultProc = void (*)(twain::TW_UINT16 rc);
using FakeSource_RequestCloseProc = void (*)(void);  // sends MSG_CLOSEDSREQ
using FakeSource_LastSendResultProc = int (*)(void);
