#pragma once
// Named mutexes that lock the device across processes ("Twain Local Mutex" and
// "Global\Twain Global Mutex") and answer single-instance checks. Holding the handle is
// the lock; the mutex is never owned.
#include <windows.h>

namespace tanz {

// Creates the mutex with default security and a handle that child processes do not
// inherit. False when it already exists, also when it is another user's or an elevated
// process's and cannot be opened; *out is written only on success.
bool CreateNamedMutex(const char* name, HANDLE* out);

// True when a mutex of that name exists.
bool IsNamedMutexPresent(const char* name);

// When *handle is set: releases and closes it and clears *handle.
void ReleaseNamedMutex(HANDLE* handle);

}  // namespace tanz
