/*
 * Runs the page store on Windows host memory, with its bands in temporary files or the page in one
 * global memory block. FileBandLimits rules out blocks, so a page that may use any storage has to
 * go to files. The file tests compare the ~SG* files in the temp folder before, during and after a
 * store's life, so nothing else may create or remove such files meanwhile. The last test swaps the
 * factory shared by all stores and puts the previous one back.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scanner/tanzelot/engine/transfer/image_store.h"
#include "scanner/tanzelot/engine/transfer/temp_file_bands.h"
#include "scanner/tanzelot/engine/memory/host_memory.h"
#include "tests/native/transfer_store/store_reference.h"

namespace {

using tanzelot::StoreLimits;
using tanzelot::WQ_MemBuffer;
namespace store_mode = tanzelot::store_mode;

std::string TempFolder() {
  char folder[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathA(sizeof folder, folder);
  // GetTempPathA returns 0 on failure and the size it needs when the buffer is too small; both
  // give an empty string. A good path ends in a backslash, so file names can be appended directly.
  return length && length < sizeof folder ? std::string(folder, length) : std::string();
}

std::vector<std::string> BandFiles() {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((TempFolder() + "~SG*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  // FindFirstFileA has already delivered the first match, so the body runs before the next one is
  // asked for.
  do {
    names.push_back(TempFolder() + found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

StoreLimits FileBandLimits(uint64_t bandFileBytes) {
  StoreLimits limits;
  limits.maxBlockBytes = 0;  // nothing fits a block: bands only
  limits.bandFileBytes = bandFileBytes;
  // Set on the store's own limits, so these tests do not depend on which factory is installed.
  limits.bandStorage = &tanzelot::MakeTempFileBands;
  return limits;
}

// None of the widths or heights is a multiple of 8, so at 1 bit per pixel each row ends in a
// partly used byte, turned or not.
TEST(TempFileBandsTest, EveryOrientationRoundTripsThroughMappedFiles) {
  struct Size {
    int32_t width, height;
  } const kSizes[] = {{13, 7}, {9, 70}};
  for (int bits : {1, 8, 24, 48}) {
    for (int orientation = 0; orientation < 8; ++orientation) {
      for (const Size& size : kSizes) {
        SCOPED_TRACE(testing::Message() << "mode " << orientation << " bits " << bits << " scanner " << size.width
                                        << " x " << size.height);
        // Orientations 4 to 7 swap the sides: a 13 x 7 scan becomes a page 7 wide and 13 high.
        // Create takes the page's size, while the rows written keep the scanner's.
        const bool turned = orientation & 4;
        const int32_t width = turned ? size.height : size.width;
        const int32_t height = turned ? size.width : size.height;
        WQ_MemBuffer store(tanzelot::WindowsHostMemory());
        store.SetLimits(FileBandLimits(store_test::SmallBandFileBytes(orientation, width, height, bits)));
        ASSERT_EQ(store.Create(orientation, width, height, bits, 300, store_mode::kAnyStorage), 0);
        // Without this check a store that chose other storage could pass the round trip without
        // touching a file.
        ASSERT_EQ(store.storage(), WQ_MemBuffer::Storage::kBands);
        const store_test::Rows scanner = store_test::MakeScannerRows(bits, size.width, size.height, orientation + bits);
        EXPECT_EQ(store_test::WriteAndCompare(store, scanner, size.width, orientation, bits, 300, true, true), "");
      }
    }
  }
}

TEST(TempFileBandsTest, FilesArePrivateAndGoAwayWithThePage) {
  const std::vector<std::string> before = BandFiles();
  {
    WQ_MemBuffer store(tanzelot::WindowsHostMemory());
    store.SetLimits(FileBandLimits(store_test::SmallBandFileBytes(0, 13, 7, 24)));
    ASSERT_EQ(store.Create(0, 13, 7, 24, 300, store_mode::kAnyStorage), 0);
    const std::vector<std::string> during = BandFiles();
    ASSERT_EQ(during.size(), before.size() + 4);  // 7 rows, 2 per file
    for (const std::string& name : during) {
      // Asks only to read and shares everything, so a refusal comes from the way the store itself
      // holds the file open.
      HANDLE other = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
      EXPECT_EQ(other, INVALID_HANDLE_VALUE) << name << " is open to others";
      if (other != INVALID_HANDLE_VALUE) CloseHandle(other);
    }
    void* handle = nullptr;
    // A page in bands is refused with 3, whereas the host block in the next test is handed over
    // with 0.
    EXPECT_EQ(store.DetachHandle(&handle), 3);
    EXPECT_EQ(BandFiles().size(), during.size()) << "a refused hand-over must leave the page";
    // Called before the scope ends, so the count below tests Free and not the destructor.
    store.Free();
    EXPECT_EQ(BandFiles().size(), before.size());
  }
  {
    // A page too large for the allowed files makes none.
    WQ_MemBuffer store(tanzelot::WindowsHostMemory());
    StoreLimits limits = FileBandLimits(store_test::SmallBandFileBytes(0, 13, 7, 24));
    // One fewer than the four files the same page needed above.
    limits.maxBandFiles = 3;
    store.SetLimits(limits);
    EXPECT_EQ(store.Create(0, 13, 7, 24, 300, store_mode::kAnyStorage), 1);
    EXPECT_EQ(BandFiles().size(), before.size());
  }
}

TEST(TempFileBandsTest, HostBlockIsAGlobalMemoryBitmapForTheHost) {
  WQ_MemBuffer store(tanzelot::WindowsHostMemory());
  ASSERT_EQ(store.Create(0, 13, 7, 24, 254, store_mode::kHostBlock), 0);
  const store_test::Rows scanner = store_test::MakeScannerRows(24, 13, 7, 1);
  ASSERT_EQ(store_test::WriteAndCompare(store, scanner, 13, 0, 24, 254, true, true), "");
  void* handle = nullptr;
  ASSERT_EQ(store.DetachHandle(&handle), 0);
  ASSERT_NE(handle, nullptr);
  store.Free();  // no longer the store's: must stay valid
  HGLOBAL block = static_cast<HGLOBAL>(handle);
  // A 40-byte header and 7 rows of 40 bytes: 13 pixels of 3 bytes make 39, padded to a multiple of
  // 4. At least this much, since GlobalSize may report a rounded-up size.
  EXPECT_GE(GlobalSize(block), 40u + 40 * 7);
  EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 0u) << "handed over still locked";
  const auto* dib = static_cast<const uint8_t*>(GlobalLock(block));
  ASSERT_NE(dib, nullptr);
  const std::vector<uint8_t> fresh = store_test::FreshHeader(13, 254, 7, 24);
  EXPECT_TRUE(std::equal(fresh.begin(), fresh.end(), dib));
  // Bottom-up, blue first: the first row in memory is the last scanner row.
  EXPECT_EQ(dib[40], scanner[6][2]);
  // Scanner pixels are red first, so their byte 0 lands in the third byte of the bitmap's pixel.
  EXPECT_EQ(dib[42], scanner[6][0]);
  GlobalUnlock(block);
  // After the hand-over the block is the caller's to free; GlobalFree returns null on success.
  EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(TempFileBandsTest, InstalledFactoryServesEveryStore) {
  const tanzelot::BandStorageFactory previous = tanzelot::CurrentBandStorageFactory();
  tanzelot::InstallTempFileBands();
  const std::vector<std::string> before = BandFiles();
  {
    WQ_MemBuffer store(tanzelot::WindowsHostMemory());
    StoreLimits limits = FileBandLimits(1 << 20);
    // With no factory of its own, the store has to fall back on the installed one.
    limits.bandStorage = nullptr;
    store.SetLimits(limits);
    ASSERT_EQ(store.Create(5, 13, 7, 8, 300, store_mode::kAnyStorage), 0);
    // A limit of 1 MiB per file holds the whole small page, hence a single file.
    EXPECT_EQ(BandFiles().size(), before.size() + 1);
  }
  EXPECT_EQ(BandFiles().size(), before.size());
  tanzelot::SetBandStorageFactory(previous);
}

}  // namespace
