#include "tests/native/engine/allocation_failure_seam.h"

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
  if (++t_count != t_failAt) return false;
  t_fired = true;
  return true;
}

void* Allocate(std::size_t bytes) {
  if (FailThisOne()) throw std::bad_alloc();
  if (void* p = std::malloc(bytes == 0 ? 1 : bytes)) return p;
  throw std::bad_alloc();
}

void* AllocateOrNull(std::size_t bytes) noexcept {
  if (FailThisOne()) return nullptr;
  return std::malloc(bytes == 0 ? 1 : bytes);
}

void* AllocateAligned(std::size_t bytes, std::align_val_t alignment) {
  if (FailThisOne()) throw std::bad_alloc();
  const std::size_t align = static_cast<std::size_t>(alignment);
  const std::size_t rounded = (bytes + align - 1) / align * align;
  if (void* p = std::aligned_alloc(align, rounded == 0 ? align : rounded)) return p;
  throw std::bad_alloc();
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
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
