/*
 * Keeps the parts of a band store in one temporary file and lends out one part at a time as a
 * memory buffer. Create fixes the sizes, Map reads a part in, and Unmap writes it back. Mapping
 * another part writes back the current one first, so earlier pointers die with each Map or Unmap.
 * A replaceable factory decides which storage implementation callers get.
 */
#include "scanner/tanzelot/engine/transfer/band_storage.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

namespace tanzelot {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

class PortableBandStorage : public BandStorage {
 public:
  // Succeeds once per object. The size limits exist because fseek takes its offset as a long.
  bool Create(int count, uint64_t firstBytes, uint64_t otherBytes) override {
    if (file_ || count <= 0) return false;
    const uint64_t maxBytes = std::numeric_limits<long>::max();
    if (firstBytes > maxBytes || otherBytes > maxBytes || firstBytes > SIZE_MAX || otherBytes > SIZE_MAX) return false;
    // Dividing instead of multiplying keeps the check itself from overflowing. It ensures that the
    // first part plus all others fits in a long.
    if (count > 1 && otherBytes > (maxBytes - firstBytes) / static_cast<uint64_t>(count - 1)) return false;
    file_.reset(std::tmpfile());
    if (!file_) return false;
    count_ = count;
    firstBytes_ = firstBytes;
    otherBytes_ = otherBytes;
    return true;
  }

  uint8_t* Map(int index) override {
    if (!file_ || index < 0 || index >= count_ || !Unmap()) return nullptr;
    const size_t bytes = static_cast<size_t>(index == 0 ? firstBytes_ : otherBytes_);
    // Zeroed so that a short read leaves zeros behind, and at least one byte long so that an empty
    // part still has a buffer.
    view_.reset(new (std::nothrow) uint8_t[bytes == 0 ? 1 : bytes]());
    if (!view_) return nullptr;
    // Parts never written read as zeros, as in a fresh file.
    if (std::fseek(file_.get(), OffsetOf(index), SEEK_SET) != 0) {
      view_.reset();
      return nullptr;
    }
    (void)std::fread(view_.get(), 1, bytes, file_.get());
    // Reading past the written end sets the end-of-file flag, which is normal here.
    std::clearerr(file_.get());
    mapped_ = index;
    return view_.get();
  }

  bool Unmap() override {
    if (mapped_ < 0) return true;
    const int index = mapped_;
    // Reset before writing, so a failed write is reported once and not retried; the buffer is
    // released either way.
    mapped_ = -1;
    const size_t bytes = static_cast<size_t>(index == 0 ? firstBytes_ : otherBytes_);
    const bool kept = std::fseek(file_.get(), OffsetOf(index), SEEK_SET) == 0 &&
                      std::fwrite(view_.get(), 1, bytes, file_.get()) == bytes && std::fflush(file_.get()) == 0;
    view_.reset();
    return kept;
  }

 private:
  long OffsetOf(int index) const {
    // With a first part of 100 bytes and others of 50, part 2 starts at 150.
    return index == 0 ? 0 : static_cast<long>(firstBytes_ + otherBytes_ * static_cast<uint64_t>(index - 1));
  }

  std::unique_ptr<std::FILE, FileCloser> file_;
  std::unique_ptr<uint8_t[]> view_;
  int count_ = 0;
  int mapped_ = -1;
  uint64_t firstBytes_ = 0;
  uint64_t otherBytes_ = 0;
};

std::atomic<BandStorageFactory> g_factory{&MakePortableBandStorage};

}  // namespace

std::unique_ptr<BandStorage> MakePortableBandStorage() { return std::make_unique<PortableBandStorage>(); }

// Returns the previous factory so a caller can restore it; null selects the portable one.
BandStorageFactory SetBandStorageFactory(BandStorageFactory factory) {
  return g_factory.exchange(factory ? factory : &MakePortableBandStorage);
}

BandStorageFactory CurrentBandStorageFactory() { return g_factory.load(); }

}  // namespace tanzelot
