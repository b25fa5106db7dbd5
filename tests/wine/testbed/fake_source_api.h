/*
 * Looks up the fake source's functions by name in a loaded module and keeps them as typed pointers
 * for tests in the same process. Bind has to return true before any pointer or Calls is used,
 * since a missing export leaves its pointer null. The module must stay loaded as long as the
 * pointers are in use.
 */
#pragma once
// The fake source's exports, bound from a loaded testbed_fake_source.ds.
#include <windows.h>

#include <vector>

#include "tests/wine/testbed/fake_source.h"

namespace testbed {

struct FakeSourceApi {
  twain::DSENTRYPROC entry = nullptr;
  FakeSource_CountProc count = nullptr;
  FakeSource_GetProc get = nullptr;
  FakeSource_ClearProc clear = nullptr;
  FakeSource_SetResultProc setResult = nullptr;
  FakeSource_RequestCloseProc requestClose = nullptr;
  FakeSource_LastSendResultProc lastSendResult = nullptr;

  // True when every export was found.
  bool Bind(HMODULE module) {
    entry = Find<twain::DSENTRYPROC>(module, "DS_Entry");
    count = Find<FakeSource_CountProc>(module, "FakeSource_Count");
    get = Find<FakeSource_GetProc>(module, "FakeSource_Get");
    clear = Find<FakeSource_ClearProc>(module, "FakeSource_Clear");
    setResult = Find<FakeSource_SetResultProc>(module, "FakeSource_SetResult");
    requestClose = Find<FakeSource_RequestCloseProc>(module, "FakeSource_RequestClose");
    lastSendResult = Find<FakeSource_LastSendResultProc>(module, "FakeSource_LastSendResult");
    return entry && count && get && clear && setResult && requestClose && lastSendResult;
  }

  // Copies the recorded calls, oldest first, by asking for the count and then for each index. The
  // origin and data pointers in the copies are those the host passed and may no longer be valid.
  std::vector<FakeSourceCall> Calls() const {
    std::vector<FakeSourceCall> calls(static_cast<size_t>(count()));
    for (size_t i = 0; i < calls.size(); ++i) get(static_cast<int>(i), &calls[i]);
    return calls;
  }

 private:
  template <typename Proc>
  static Proc Find(HMODULE module, const char* name) {
    return module ? reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(module, name)))
                  : nullptr;
  }
};

}  // namespace testbed
