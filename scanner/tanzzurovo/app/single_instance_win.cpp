#include "scanner/tanzzurovo/app/single_instance_win.h"

#include "scanner/tanzelot/engine/winshared/named_mutex.h"

namespace tanzzurovo {

SingleInstance::~SingleInstance() {
  tanz::ReleaseNamedMutex(&global_);
  tanz::ReleaseNamedMutex(&local_);
}

bool SingleInstance::Acquire() {
  // Each mutex is created in one step (no "open first"), so of two instances started
  // together exactly one gets it; one that another user's session holds counts as held.
  if (local_ == nullptr && !tanz::CreateNamedMutex(kLocalMutexName, &local_)) return false;
  if (global_ == nullptr && !tanz::CreateNamedMutex(kGlobalMutexName, &global_)) {
    tanz::ReleaseNamedMutex(&local_);
    return false;
  }
  return true;
}

}  // namespace tanzzurovo
