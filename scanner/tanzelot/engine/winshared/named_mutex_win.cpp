#include "scanner/tanzelot/engine/winshared/named_mutex.h"

#include "common/win/scoped_kernel_handle.h"

namespace tanz {

bool CreateNamedMutex(const char* name, HANDLE* out) {
  if (name == nullptr || *name == '\0' || out == nullptr) return false;
  // One call decides: a separate "does it exist" probe before the create would let two
  // processes both see it free and both believe they hold the lock.
  SetLastError(ERROR_SUCCESS);
  ScopedKernelHandle mutex(CreateMutexA(nullptr, FALSE, name));
  const DWORD error = GetLastError();
  // A null handle here is typically ERROR_ACCESS_DENIED: the mutex exists but belongs
  // to another user or an elevated process.
  if (!mutex || error == ERROR_ALREADY_EXISTS) return false;
  *out = mutex.release();
  return true;
}

bool IsNamedMutexPresent(const char* name) {
  if (name == nullptr || *name == '\0') return false;
  ScopedKernelHandle mutex(OpenMutexA(SYNCHRONIZE, FALSE, name));
  // Present but closed to us counts as present, as CreateNamedMutex counts it as held.
  return mutex || GetLastError() == ERROR_ACCESS_DENIED;
}

void ReleaseNamedMutex(HANDLE* handle) {
  if (handle == nullptr || *handle == nullptr) return;
  ReleaseMutex(*handle);  // fails harmlessly when this thread does not own it
  CloseHandle(*handle);
  *handle = nullptr;
}

}  // namespace tanz
