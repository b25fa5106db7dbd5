/*
 * Holds a handle that can be moved but not copied, with null as the only empty value, so
 * INVALID_HANDLE_VALUE would count as held.
 */
#pragma once
// Owns one kernel object handle (mutex, event, process, thread); closes it once.
#include <windows.h>

#include <utility>

namespace tanz {

class ScopedKernelHandle {
 public:
  ScopedKernelHandle() = default;
  explicit ScopedKernelHandle(HANDLE handle) : handle_(handle) {}
  ScopedKernelHandle(const ScopedKernelHandle&) = delete;
  ScopedKernelHandle& operator=(const ScopedKernelHandle&) = delete;
  ScopedKernelHandle(ScopedKernelHandle&& other) noexcept : handle_(other.release()) {}
  ScopedKernelHandle& operator=(ScopedKernelHandle&& other) noexcept {
    // Releasing the source first leaves it null, so its destructor closes nothing.
    if (this != &other) reset(other.release());
    return *this;
  }
  ~ScopedKernelHandle() { reset(); }

  HANDLE get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

  HANDLE release() { return std::exchange(handle_, nullptr); }
  // The new handle must not be the one already held, which is closed before the store.
  void reset(HANDLE handle = nullptr) {
    if (handle_) CloseHandle(handle_);
    handle_ = handle;
  }

 private:
  HANDLE handle_ = nullptr;
};

}  // namespace tanz
