#include "scanner/tanzelot/engine/transfer/temp_file_bands.h"

#include <windows.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "common/win/scoped_kernel_handle.h"

namespace tanzelot {
namespace {

using tanz::ScopedKernelHandle;

// One mapped view; unmapped once.
class ScopedView {
 public:
  ScopedView() = default;
  explicit ScopedView(void* view) : view_(view) {}
  ScopedView(const ScopedView&) = delete;
  ScopedView& operator=(const ScopedView&) = delete;
  ~ScopedView() { reset(); }

  uint8_t* get() const { return static_cast<uint8_t*>(view_); }
  // False when the view's pages could not be written back.
  bool reset(void* view = nullptr) {
    bool ok = true;
    if (view_) ok = UnmapViewOfFile(view_) != FALSE;
    view_ = view;
    return ok;
  }

 private:
  void* view_ = nullptr;
};

struct BandFile {
  ScopedKernelHandle file;     // deleted by the system when closed
  ScopedKernelHandle mapping;  // closed before the file (members end in reverse order)
  uint64_t bytes = 0;
};

// A file only this process may open, deleted when its handle closes.
ScopedKernelHandle OpenTemporaryFile() {
  char folder[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathA(sizeof folder, folder);
  if (length == 0 || length >= sizeof folder) return {};
  char name[MAX_PATH + 1] = {};
  if (!GetTempFileNameA(folder, "~SG", 0, name)) return {};  // creates the empty file
  HANDLE file = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    DeleteFileA(name);
    return {};
  }
  return ScopedKernelHandle(file);
}

class TempFileBands : public BandStorage {
 public:
  ~TempFileBands() override {
    view_.reset();
    files_.clear();  // each mapping closes before its file
  }

  bool Create(int count, uint64_t firstBytes, uint64_t otherBytes) override {
    if (!files_.empty() || count <= 0) return false;
    if (firstBytes == 0 || otherBytes == 0 || firstBytes > SIZE_MAX || otherBytes > SIZE_MAX) return false;
    std::vector<BandFile> made(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      BandFile& band = made[static_cast<size_t>(i)];
      band.bytes = i == 0 ? firstBytes : otherBytes;
      band.file = OpenTemporaryFile();
      if (!band.file) return false;  // `made` closes (and so deletes) what exists
      band.mapping.reset(CreateFileMappingA(band.file.get(), nullptr, PAGE_READWRITE,
                                            static_cast<DWORD>(band.bytes >> 32),
                                            static_cast<DWORD>(band.bytes & 0xFFFFFFFFu), nullptr));
      if (!band.mapping) return false;
    }
    files_ = std::move(made);
    return true;
  }

  uint8_t* Map(int index) override {
    if (index < 0 || static_cast<size_t>(index) >= files_.size() || !Unmap()) return nullptr;
    const BandFile& band = files_[static_cast<size_t>(index)];
    view_.reset(MapViewOfFile(band.mapping.get(), FILE_MAP_READ | FILE_MAP_WRITE, 0, 0,
                              static_cast<SIZE_T>(band.bytes)));
    return view_.get();
  }

  bool Unmap() override { return view_.reset(); }

 private:
  std::vector<BandFile> files_;
  ScopedView view_;
};

}  // namespace

std::unique_ptr<BandStorage> MakeTempFileBands() { return std::make_unique<TempFileBands>(); }

void InstallTempFileBands() { SetBandStorageFactory(&MakeTempFileBands); }

}  // namespace tanzelot
