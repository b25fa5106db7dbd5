#pragma once
// The global memory this process shares with its host: blocks the host hands in (a
// capability container) and blocks handed to it (a reply, a page). Behind an interface,
// so the engine and the image store that use it are tested without Windows.
#include <cstddef>

namespace tanzelot {

class HostMemory {
 public:
  virtual ~HostMemory() = default;
  // A new moveable block for the host; nullptr when memory runs out. Its memory may move
  // while it is not locked.
  virtual void* Allocate(size_t bytes) = 0;
  virtual void Free(void* handle) = 0;
  // The block's memory and its real size; nullptr for a handle that is not a block.
  virtual void* Lock(void* handle, size_t* bytes) = 0;
  virtual void Unlock(void* handle) = 0;
};

// Global memory of the Windows heap (GlobalAlloc and its family).
HostMemory& WindowsHostMemory();

// Locks a host block for the lifetime of the object.
class LockedBlock {
 public:
  LockedBlock(HostMemory& memory, void* handle) : memory_(memory), handle_(handle) {
    data_ = handle ? memory.Lock(handle, &size_) : nullptr;
  }
  ~LockedBlock() {
    if (data_) memory_.Unlock(handle_);
  }
  LockedBlock(const LockedBlock&) = delete;
  LockedBlock& operator=(const LockedBlock&) = delete;

  unsigned char* data() const { return static_cast<unsigned char*>(data_); }
  size_t size() const { return data_ ? size_ : 0; }

 private:
  HostMemory& memory_;
  void* handle_;
  void* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace tanzelot
