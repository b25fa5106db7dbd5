#pragma once
// One owner for every kind of Windows handle: UniqueHandle<Traits>, move-only, closes
// its handle once. A Traits type names the handle type, its "no handle" value and how
// to close it.
#include <windows.h>

#include <utility>

namespace tanz {

template <class Traits>
class UniqueHandle {
 public:
  using pointer = typename Traits::pointer;

  UniqueHandle() = default;
  explicit UniqueHandle(pointer handle) : handle_(handle) {}
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  ~UniqueHandle() { reset(); }

  pointer get() const { return handle_; }
  explicit operator bool() const { return handle_ != Traits::invalid(); }

  pointer release() { return std::exchange(handle_, Traits::invalid()); }
  void reset(pointer handle = Traits::invalid()) {
    if (handle_ != Traits::invalid()) Traits::close(handle_);
    handle_ = handle;
  }
  // For calls that return a handle through an out parameter: closes the one held first.
  pointer* put() {
    reset();
    return &handle_;
  }

 private:
  pointer handle_ = Traits::invalid();
};

// Kernel objects whose "no handle" is null: events, mutexes, threads, processes.
struct KernelHandleTraits {
  using pointer = HANDLE;
  static pointer invalid() { return nullptr; }
  static void close(pointer handle) { CloseHandle(handle); }
};

// Files, whose "no handle" is INVALID_HANDLE_VALUE.
struct FileHandleTraits {
  using pointer = HANDLE;
  static pointer invalid() { return INVALID_HANDLE_VALUE; }
  static void close(pointer handle) { CloseHandle(handle); }
};

struct ModuleTraits {
  using pointer = HMODULE;
  static pointer invalid() { return nullptr; }
  static void close(pointer module) { FreeLibrary(module); }
};

// Fonts, brushes, pens, bitmaps: created by us, deleted once they are no longer selected.
template <class GdiObject>
struct GdiObjectTraits {
  using pointer = GdiObject;
  static pointer invalid() { return nullptr; }
  static void close(pointer object) { DeleteObject(object); }
};

// Device contexts made by CreateCompatibleDC or CreateDC (not those of GetDC).
struct CreatedDcTraits {
  using pointer = HDC;
  static pointer invalid() { return nullptr; }
  static void close(pointer dc) { DeleteDC(dc); }
};

struct RegistryKeyTraits {
  using pointer = HKEY;
  static pointer invalid() { return nullptr; }
  static void close(pointer key) { RegCloseKey(key); }
};

struct WinHookTraits {
  using pointer = HHOOK;
  static pointer invalid() { return nullptr; }
  static void close(pointer hook) { UnhookWindowsHookEx(hook); }
};

using UniqueKernelHandle = UniqueHandle<KernelHandleTraits>;
using UniqueFileHandle = UniqueHandle<FileHandleTraits>;
using UniqueModule = UniqueHandle<ModuleTraits>;
using UniqueFont = UniqueHandle<GdiObjectTraits<HFONT>>;
using UniqueBrush = UniqueHandle<GdiObjectTraits<HBRUSH>>;
using UniquePen = UniqueHandle<GdiObjectTraits<HPEN>>;
using UniqueBitmap = UniqueHandle<GdiObjectTraits<HBITMAP>>;
using UniqueCreatedDc = UniqueHandle<CreatedDcTraits>;
using UniqueWinHook = UniqueHandle<WinHookTraits>;
using UniqueRegistryKey = UniqueHandle<RegistryKeyTraits>;

}  // namespace tanz
