// The fake data source described in fake_source.h.
#include "tests/wine/testbed/fake_source.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The exports take this for g_calls, g_result and g_lastSendResult. It is released before
// DSM_Entry is called: the mutex is not recursive, so a manager that calls DS_Entry back on the
// same thread would otherwise block.
std::mutex g_lock;
std::vector<FakeSourceCall> g_calls;
twain::TW_UINT16 g_result = twain::TWRC_SUCCESS;
std::string g_logPath;
twain::TW_IDENTITY g_self{};         // as the manager gave it at MSG_OPENDS
twain::TW_IDENTITY g_application{};  // the host, from MSG_OPENDS
int g_lastSendResult = kFakeNothingSent;
// Message that a successful MSG_ENABLEDS sends; DllMain may replace it at load.
twain::TW_UINT16 g_enableSends = twain::MSG_XFERREADY;

// N is deduced from the array, so text that is too long is cut to N - 1 characters and still
// terminated.
template <size_t N>
void CopyField(char (&field)[N], const char* text) {
  std::snprintf(field, N, "%s", text);
}

// Starts from a zeroed identity, which leaves Id at 0 as no later line sets it.
void FillIdentity(twain::TW_IDENTITY* identity) {
  *identity = twain::TW_IDENTITY{};
  identity->Version.MajorNum = kFakeVersionMajor;
  identity->Version.MinorNum = kFakeVersionMinor;
  identity->Version.Language = twain::TWLG_USA;
  identity->Version.Country = twain::TWCY_USA;
  CopyField(identity->Version.Info, kFakeVersionInfo);
  identity->ProtocolMajor = 1;
  identity->ProtocolMinor = 9;
  identity->SupportedGroups = twain::DG_CONTROL | twain::DG_IMAGE;
  CopyField(identity->Manufacturer, kFakeManufacturer);
  CopyField(identity->ProductFamily, kFakeProductFamily);
  CopyField(identity->ProductName, kFakeProductName);
}

std::string Environment(const char* name) {
  char value[1024];
  DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
  // On success the length excludes the terminator; for a buffer that is too small it is the size
  // needed. A value of 1023 characters is therefore returned, while one of 1024 reports 1025 and
  // counts as unset.
  return length > 0 && length < sizeof value ? std::string(value, length) : std::string();
}

void AppendLog(const FakeSourceCall& call) {
  if (g_logPath.empty()) return;
  // Opened and closed for each call, so a line is in the file even if the host ends abruptly. A
  // file that cannot be opened is skipped without changing the answer.
  FILE* log = std::fopen(g_logPath.c_str(), "ab");
  if (!log) return;
  std::fprintf(log, "DS_Entry DG=%lu DAT=%u MSG=%u rc=%u\n", static_cast<unsigned long>(call.dg),
               unsigned{call.dat}, unsigned{call.msg}, unsigned{call.answered});
  std::fclose(log);
}

// Sends one message to the manager as a real source does: through the TWAIN_32.DLL that
// the host has loaded, never loading one itself.
void SendToManager(twain::TW_UINT16 msg) {
  HMODULE manager = GetModuleHandleA("TWAIN_32.DLL");
  auto entry = manager ? reinterpret_cast<twain::DSMENTRYPROC>(
                             reinterpret_cast<void*>(GetProcAddress(manager, "DSM_Entry")))
                       : nullptr;
  // Stays in place when there is no entry point, so a failed attempt also replaces the result of
  // an earlier send.
  int sent = kFakeNothingSent;
  if (entry)
    sent = entry(&g_self, &g_application, twain::DG_CONTROL, twain::DAT_NULL, msg, nullptr);
  std::lock_guard<std::mutex> hold(g_lock);
  g_lastSendResult = sent;
}

twain::TW_UINT16 Answer(twain::TW_IDENTITY* origin, twain::TW_UINT32 dg, twain::TW_UINT16 dat,
                        twain::TW_UINT16 msg, twain::TW_MEMREF data, twain::TW_UINT16 result) {
  if (dg != twain::DG_CONTROL) return result;
  if (dat == twain::DAT_IDENTITY && msg == twain::MSG_GET) {
    if (!data) return twain::TWRC_FAILURE;
    FillIdentity(static_cast<twain::TW_IDENTITY*>(data));
    return twain::TWRC_SUCCESS;
  }
  // A configured failure ends here, before any side effect: no identity is stored, no status
  // written and no message sent.
  if (result != twain::TWRC_SUCCESS) return result;
  if (dat == twain::DAT_IDENTITY && msg == twain::MSG_OPENDS && data && origin) {
    // Copied rather than kept as pointers, because SendToManager needs both identities after this
    // call has returned.
    g_self = *static_cast<twain::TW_IDENTITY*>(data);
    g_application = *origin;
  } else if (dat == twain::DAT_STATUS && msg == twain::MSG_GET && data) {
    *static_cast<twain::TW_STATUS*>(data) = twain::TW_STATUS{};
  } else if (dat == twain::DAT_USERINTERFACE && msg == twain::MSG_ENABLEDS) {
    // Runs inside the host's MSG_ENABLEDS call. DS_Entry records that call only afterwards, so
    // calls the manager makes back during the send come earlier in the list.
    SendToManager(g_enableSends);
  }
  return result;
}

}  // namespace

extern "C" twain::TW_UINT16 TWAIN_CALL DS_Entry(twain::TW_IDENTITY* origin, twain::TW_UINT32 dg,
                                                twain::TW_UINT16 dat, twain::TW_UINT16 msg,
                                                twain::TW_MEMREF data) {
  twain::TW_UINT16 result;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    result = g_result;
  }
  FakeSourceCall call{origin, dg, dat, msg, data, 0};
  call.answered = Answer(origin, dg, dat, msg, data, result);
  {
    std::lock_guard<std::mutex> hold(g_lock);
    g_calls.push_back(call);
  }
  AppendLog(call);
  return call.answered;
}

extern "C" int FakeSource_Count(void) {
  std::lock_guard<std::mutex> hold(g_lock);
  return static_cast<int>(g_calls.size());
}

extern "C" int FakeSource_Get(int index, FakeSourceCall* out) {
  std::lock_guard<std::mutex> hold(g_lock);
  // The sign is checked before the cast, which would turn -1 into a huge index. A null out also
  // gives 0, and on 0 nothing is written.
  if (!out || index < 0 || static_cast<size_t>(index) >= g_calls.size()) return 0;
  *out = g_calls[static_cast<size_t>(index)];
  return 1;
}

// Leaves g_result and the stored identities alone, so a test that set a result has to set it back
// itself.
extern "C" void FakeSource_Clear(void) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_calls.clear();
  g_lastSendResult = kFakeNothingSent;
}

extern "C" void FakeSource_SetResult(twain::TW_UINT16 rc) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_result = rc;
}

extern "C" void FakeSource_RequestClose(void) { SendToManager(twain::MSG_CLOSEDSREQ); }

extern "C" int FakeSource_LastSendResult(void) {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_lastSendResult;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    DisableThreadLibraryCalls(instance);
    g_logPath = Environment("TANZ_FAKE_SOURCE_LOG");
    std::string result = Environment("TANZ_FAKE_SOURCE_RESULT");
    // Text without leading digits converts to 0, which is TWRC_SUCCESS; an unset or empty variable
    // keeps the default.
    if (!result.empty())
      g_result = static_cast<twain::TW_UINT16>(std::strtoul(result.c_str(), nullptr, 10));
    if (Environment("TANZ_FAKE_SOURCE_ENABLE_SENDS") == "closereq") g_enableSends = twain::MSG_CLOSEDSREQ;
  }
  return TRUE;
}
