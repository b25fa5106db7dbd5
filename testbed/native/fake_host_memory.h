#pragma once
// The host's global memory in a test: blocks with their real sizes, handles that can be
// told apart from garbage, allocations that can be made to fail, a count of what was
// never freed, and each block's lock count (a moveable block may move while it is 0).
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "scanner/tanzelot/engine/memory/host_memory.h"

class FakeHostMemory : public tanzelot::HostMemory {
 public:
  void* Allocate(size_t bytes) override {
    if (failAllocations) return nullptr;
    void* handle = reinterpret_cast<void*>(next_);
    next_ += 0x10;
    blocks_[handle] = std::vector<uint8_t>(bytes, 0xCD);
    return handle;
  }
  void Free(void* handle) override {
    if (hostOwned_.count(handle)) ++freedHostBlocks;
    if (LockCount(handle) > 0) ++freedWhileLocked;
    blocks_.erase(handle);
    hostOwned_.erase(handle);
    lockCounts_.erase(handle);
  }
  void* Lock(void* handle, size_t* bytes) override {
    auto it = blocks_.find(handle);
    if (it == blocks_.end()) {
      *bytes = 0;
      return nullptr;
    }
    *bytes = it->second.size();
    ++locks_;
    ++lockCounts_[handle];
    return it->second.empty() ? static_cast<void*>(&empty_) : it->second.data();
  }
  void Unlock(void* handle) override {
    --locks_;
    auto it = lockCounts_.find(handle);
    if (it != lockCounts_.end() && it->second > 0) --it->second;
  }

  // A block the host made, as it would hand it to the source.
  void* HostBlock(const void* data, size_t bytes) {
    void* handle = Allocate(bytes);
    if (bytes) std::memcpy(blocks_[handle].data(), data, bytes);
    hostOwned_[handle] = true;
    return handle;
  }
  template <typename T>
  T Read(void* handle, size_t offset = 0) const {
    T v{};
    auto it = blocks_.find(handle);
    if (it != blocks_.end() && offset + sizeof(T) <= it->second.size()) std::memcpy(&v, it->second.data() + offset, sizeof(T));
    return v;
  }
  size_t SizeOf(void* handle) const {
    auto it = blocks_.find(handle);
    return it == blocks_.end() ? 0 : it->second.size();
  }
  size_t LiveBlocks() const { return blocks_.size(); }
  int OpenLocks() const { return locks_; }
  int LockCount(void* handle) const {
    auto it = lockCounts_.find(handle);
    return it == lockCounts_.end() ? 0 : it->second;
  }
  // The block whose memory holds `pointer`, or nullptr.
  void* HandleOf(const void* pointer) const {
    const auto* p = static_cast<const uint8_t*>(pointer);
    for (const auto& [handle, bytes] : blocks_) {
      if (!bytes.empty() && p >= bytes.data() && p < bytes.data() + bytes.size()) return handle;
    }
    return nullptr;
  }

  bool failAllocations = false;
  int freedHostBlocks = 0;
  int freedWhileLocked = 0;

 private:
  std::map<void*, std::vector<uint8_t>> blocks_;
  std::map<void*, bool> hostOwned_;
  std::map<void*, int> lockCounts_;
  uintptr_t next_ = 0x10000;
  int locks_ = 0;
  uint8_t empty_ = 0;
};
