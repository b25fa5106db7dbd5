/*
 * Backs the host memory interface with the GlobalAlloc family; one shared, stateless object serves
 * every caller.
 */
#include "scanner/tanzelot/engine/memory/host_memory.h"

#include <windows.h>

namespace tanzelot {
namespace {

class GlobalHostMemory : public HostMemory {
 public:
  // GHND makes the block moveable and zero-filled, so a reply that is only partly written carries
  // no stale bytes.
  void* Allocate(size_t bytes) override { return GlobalAlloc(GHND, bytes); }
  void Free(void* handle) override { GlobalFree(static_cast<HGLOBAL>(handle)); }
  void* Lock(void* handle, size_t* bytes) override {
    void* data = GlobalLock(static_cast<HGLOBAL>(handle));
    *bytes = data ? GlobalSize(static_cast<HGLOBAL>(handle)) : 0;
    return data;
  }
  void Unlock(void* handle) override { GlobalUnlock(static_cast<HGLOBAL>(handle)); }
};

}  // namespace

HostMemory& WindowsHostMemory() {
  static GlobalHostMemory memory;
  return memory;
}

}  // namespace tanzelot
