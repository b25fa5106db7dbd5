/*
 * Replaces the global allocation operators with malloc-based ones that first ask a per-thread
 * counter whether this call must fail. FailNth arms the counter, the throwing, nothrow and aligned
 * forms advance it, and Fired tells whether the chosen call came. Each delete must match its new:
 * ordinary blocks go straight to free, over-aligned ones through FreeAligned.
 */
#include "tests/native/engine/allocation_failure_seam.h"

#include <cstdint>
#include <cstdlib>
#include <new>

namespace allocfail {
namespace {

thread_local long t_failAt = 0;
thread_local long t_count = 0;
thread_local bool t_fired = false;

// Whether this allocation is the one to fail.
bool FailThisOne() {
  if (t_failAt == 0) return false;
  // Equality makes it a single failure: with 3 armed, calls 1 and 2 pass, 3 fails, and 4 passes
  // again.
  if (++t_count != t_failAt) return false;
  t_fired = true;
  return true;
}

void* Allocate(std::size_t bytes) {
  if (FailThisOne()) throw std::bad_alloc();
  // malloc(0) may return null, which would look like exhausted memory, so at least one byte is
  // requested.
  if (void* p = std::malloc(bytes == 0 ? 1 : bytes)) return p;
  throw std::bad_alloc();
}

void* AllocateOrNull(std::size_t bytes) noexcept {
  if (FailThisOne()) return nullptr;
  return std::malloc(bytes == 0 ? 1 : bytes);
}

// Over-aligned blocks keep the address malloc gave just before the aligned one (not
// every C library has aligned_alloc).
void* AllocateAligned(std::size_t bytes, std::align_val_t alignment) {
  if (FailThisOne()) throw std::bad_alloc();
  const std::size_t align = static_cast<std::size_t>(alignment);
  void* raw = std::malloc(bytes + align + sizeof(void*));
  if (raw == nullptr) throw std::bad_alloc();
  const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(raw) + sizeof(void*);
  // Rounds up past room for one pointer. With raw at 1040, eight-byte pointers and alignment 64,
  // first is 1048 and the block starts at 1088, with raw kept at 1080.
  void** aligned = reinterpret_cast<void**>((first + align - 1) / align * align);
  aligned[-1] = raw;
  return aligned;
}

void FreeAligned(void* p) {
  if (p != nullptr) std::free(static_cast<void**>(p)[-1]);
}

}  // namespace

void FailNth(long n) {
  t_failAt = n;
  t_count = 0;
  t_fired = false;
}

bool Fired() { return t_fired; }

}  // namespace allocfail

void* operator new(std::size_t bytes) { return allocfail::Allocate(bytes); }
void* operator new[](std::size_t bytes) { return allocfail::Allocate(bytes); }
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept { return allocfail::AllocateOrNull(bytes); }
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept { return allocfail::AllocateOrNull(bytes); }
void* operator new(std::size_t bytes, std::align_val_t a) { return allocfail::AllocateAligned(bytes, a); }
void* operator new[](std::size_t bytes, std::align_val_t a) { return allocfail::AllocateAligned(bytes, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { allocfail::FreeAligned(p); }
void operator delete[](void* p, std::align_val_t) noexcept { allocfail::FreeAligned(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { allocfail::FreeAligned(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { allocfail::FreeAligned(p); }
