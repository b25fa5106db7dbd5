// The recording source manager behind fake_dsm.h.
#include "testbed/fake_dsm/fake_dsm.h"

#include <cstring>
#include <mutex>
#include <vector>

namespace {

// Sources may call from their scan threads as well as from the host's thread.
std::mutex g_lock;
// Both this list and g_result are read and written only with g_lock held.
std::vector<FakeDsmRecord> g_records;
twain::TW_UINT16 g_result = twain::TWRC_SUCCESS;

// Copies the whole structure, so a record stays readable after the caller changes or frees its
// identity.
void CopyIdentity(const twain::TW_IDENTITY* from, int* present, twain::TW_IDENTITY* to) {
  *present = from != nullptr;
  if (from) {
    std::memcpy(to, from, sizeof *to);
  } else {
    std::memset(to, 0, sizeof *to);
  }
}

}  // namespace

extern "C" twain::TW_UINT16 TWAIN_CALL DSM_Entry(twain::TW_IDENTITY* origin,
                                                 twain::TW_IDENTITY* dest, twain::TW_UINT32 dg,
                                                 twain::TW_UINT16 dat, twain::TW_UINT16 msg,
                                                 twain::TW_MEMREF data) {
  FakeDsmRecord record{};
  CopyIdentity(origin, &record.hasOrigin, &record.origin);
  CopyIdentity(dest, &record.hasDest, &record.dest);
  record.dg = dg;
  record.dat = dat;
  record.msg = msg;
  record.data = data;
  // Taken once the caller's data is copied, and held while the result is read and the record
  // stored. A FakeDsm_SetResult from another thread therefore falls wholly before or after this
  // call, and the recorded answer is the one returned.
  std::lock_guard<std::mutex> hold(g_lock);
  record.answered = g_result;
  g_records.push_back(record);
  return record.answered;
}

FAKE_DSM_API int FakeDsm_Count(void) {
  std::lock_guard<std::mutex> hold(g_lock);
  return static_cast<int>(g_records.size());
}

FAKE_DSM_API int FakeDsm_Get(int index, FakeDsmRecord* out) {
  std::lock_guard<std::mutex> hold(g_lock);
  // The range is checked under the lock, since a FakeDsm_Clear on another thread could otherwise
  // empty the list between the check and the copy.
  if (!out || index < 0 || static_cast<size_t>(index) >= g_records.size()) return 0;
  *out = g_records[static_cast<size_t>(index)];
  return 1;
}

FAKE_DSM_API void FakeDsm_Clear(void) {
  std::lock_guard<std::mutex> hold(g_lock);
  // Drops the calls only; a return code set earlier stays in force.
  g_records.clear();
}

FAKE_DSM_API void FakeDsm_SetResult(twain::TW_UINT16 rc) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_result = rc;
}
