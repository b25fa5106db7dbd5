/*
 * Drives WQ_MemBuffer through creating a page, writing scanner rows, reading stored rows back,
 * handing over the handle and freeing, with the page held in a host block, a private block or band
 * files. A fake host and a recording band storage count what is alive and can be told to fail,
 * which is how a test steers the store to one kind of storage and proves that nothing leaks.
 * Limits and failure switches must be set before Create, which picks the storage. Small pages are
 * checked against values written out here; the parameterized test compares every combination of
 * orientation, depth and storage with the reference model in store_reference.h.
 */
#include "scanner/tanzelot/engine/transfer/image_store.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "testbed/native/fake_host_memory.h"
#include "tests/native/transfer_store/store_reference.h"

namespace {

using tanzelot::BandStorage;
using tanzelot::StoreLimits;
using tanzelot::WQ_MemBuffer;
namespace store_mode = tanzelot::store_mode;
using Storage = WQ_MemBuffer::Storage;

// Portable bands that count what they make and can be told to fail.
struct BandRecord {
  // RecordingBands objects now in existence; back at 0 once the store has released its bands.
  int live = 0;
  // Band count of the latest Create call, failed calls included; 0 means that no bands were asked
  // for since the last reset.
  int lastCount = 0;
  bool failCreate = false;
  bool failMap = false;
};
// Global because the band factory takes no arguments, so a test has no other way to reach the
// objects it makes. Reset it only while no bands are alive, or their destructors take live below
// zero.
BandRecord g_bands;

// Wraps the portable band storage, so pages in bands really hold their pixels, while creation and
// mapping can be made to fail through g_bands.
class RecordingBands : public BandStorage {
 public:
  RecordingBands() : inner_(tanzelot::MakePortableBandStorage()) { ++g_bands.live; }
  ~RecordingBands() override { --g_bands.live; }
  bool Create(int count, uint64_t firstBytes, uint64_t otherBytes) override {
    // Recorded before the failure switch is looked at, so an attempt that fails still shows.
    g_bands.lastCount = count;
    return !g_bands.failCreate && inner_->Create(count, firstBytes, otherBytes);
  }
  uint8_t* Map(int index) override { return g_bands.failMap ? nullptr : inner_->Map(index); }
  bool Unmap() override { return inner_->Unmap(); }

 private:
  std::unique_ptr<BandStorage> inner_;
};

std::unique_ptr<BandStorage> MakeRecordingBands() { return std::make_unique<RecordingBands>(); }

class ImageStoreTest : public ::testing::Test {
 protected:
  // The host is new for each test, but g_bands outlives the fixture and would carry counts and
  // switches over.
  void SetUp() override { g_bands = {}; }
  // Host block allocations fail and no private block: only bands remain.
  void ForceBands(WQ_MemBuffer& store, uint64_t bandFileBytes) {
    // This stays set on the fixture's host after the store is gone. A later part of the same test
    // that wants a host block has to clear it.
    host.failAllocations = true;
    StoreLimits limits;
    limits.privateBlock = false;
    limits.bandFileBytes = bandFileBytes;
    limits.bandStorage = &MakeRecordingBands;
    store.SetLimits(limits);
  }
  // Checks the store's own state and also the fixture's host and band counters, so no other store
  // may hold a page at this point. A store built on a different host needs its own check of that
  // host.
  void ExpectEmpty(WQ_MemBuffer& store) {
    EXPECT_EQ(store.storage(), Storage::kNone);
    EXPECT_EQ(store.Header(), nullptr);
    EXPECT_EQ(store.width(), 0);
    EXPECT_EQ(store.height(), 0);
    EXPECT_EQ(host.LiveBlocks(), 0u);
    EXPECT_EQ(host.OpenLocks(), 0);
    EXPECT_EQ(g_bands.live, 0);
  }

  FakeHostMemory host;
};

TEST_F(ImageStoreTest, OneBitPageOfWidthTenHasStrideFourAndBlackWhitePalette) {
  WQ_MemBuffer store(host);
  // Create takes orientation, width, height, bits, resolution and mode. Ten 1-bit pixels need 2
  // bytes, padded to a stride of 4; the header size is 40 bytes plus two palette entries of 4.
  ASSERT_EQ(store.Create(0, 10, 5, 1, 300, store_mode::kHostBlock), 0);
  EXPECT_EQ(store.rowStride(), 4u);
  EXPECT_EQ(store.paletteEntries(), 2);
  EXPECT_EQ(store.headerSize(), 48u);
  const uint8_t* header = store.Header();
  ASSERT_NE(header, nullptr);
  const uint8_t palette[8] = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0};
  EXPECT_EQ(std::memcmp(header + 40, palette, sizeof palette), 0);
}

// The scanner sends 1 2 over 3 4; turned clockwise, the page reads 3 1 over 4 2.
TEST_F(ImageStoreTest, ClockwiseTurnPutsFirstScannerRowIntoRightHandColumn) {
  WQ_MemBuffer store(host);
  ASSERT_EQ(store.Create(6, 2, 2, 8, 100, store_mode::kHostBlock), 0);
  store.SetSwapFlags(false, false);
  const uint8_t row0[2] = {1, 2}, row1[2] = {3, 4};
  ASSERT_EQ(store.WriteRow(row0, 0), 0);
  ASSERT_EQ(store.WriteRow(row1, 1), 0);
  uint8_t rows[2][2] = {};
  ASSERT_EQ(store.ReadRows(&rows[0][0], 0, 2, 2), 0);
  EXPECT_EQ(rows[0][1], 1);
  EXPECT_EQ(rows[1][1], 2);
  EXPECT_EQ(rows[0][0], 3);
  EXPECT_EQ(rows[1][0], 4);
}

// A half turn moves the first scanner row to the bottom of the page and reverses it, so 1 2 3
// becomes 3 2 1. Stored bottom-up, that bottom row comes first in memory, yet ReadRows counts from
// the top and finds it as row 1 of 2.
TEST_F(ImageStoreTest, HalfTurnBottomUpStoresFirstScannerRowFirstInMemory) {
  WQ_MemBuffer store(host);
  ASSERT_EQ(store.Create(2, 3, 2, 8, 100, store_mode::kHostBlock), 0);
  const uint8_t row0[3] = {1, 2, 3};
  ASSERT_EQ(store.WriteRow(row0, 0), 0);
  // headerSize() includes the palette, here 40 + 4 * 256 bytes, so this is the first pixel byte.
  const uint8_t* first = store.Header() + store.headerSize();
  EXPECT_EQ(first[0], 3);
  EXPECT_EQ(first[1], 2);
  EXPECT_EQ(first[2], 1);
  uint8_t last[3] = {};
  ASSERT_EQ(store.ReadRows(last, 1, 1, 3), 0);  // the last logical row
  EXPECT_EQ(std::memcmp(last, first, 3), 0);
}

// 60,000 rows of 180,000 bytes make 10.8 billion bytes. At the largest sizes the product is about
// 2.8e19, above the 64-bit range, so a size calculation that wraps could mistake the page for a
// small one. In the orientation 4 cases the long side is a stored column instead of a row.
TEST_F(ImageStoreTest, PagesThatFitNowhereFailWithStatusOne) {
  struct Case {
    const char* name;
    int orientation;
    int32_t width, height;
    int bits;
    int mode;
  } const kCases[] = {
      // 60,000 x 60,000 x 24 bits needs more than 512 band files
      {"huge any storage", 0, 60000, 60000, 24, store_mode::kAnyStorage},
      {"huge turned", 6, 60000, 60000, 24, store_mode::kAnyStorage},
      {"huge host block", 0, 60000, 60000, 24, store_mode::kHostBlock},
      // sizes beyond 64 bits, rows longer than a band file
      {"largest sizes", 0, INT32_MAX, INT32_MAX, 48, store_mode::kAnyStorage},
      {"one row too long for a band", 0, INT32_MAX, 1, 48, store_mode::kAnyStorage},
      {"one column too long for a band", 4, 2, INT32_MAX, 48, store_mode::kAnyStorage},
      {"1-bit column too long for a band", 4, 2, INT32_MAX, 1, store_mode::kAnyStorage},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    WQ_MemBuffer store(host);
    StoreLimits limits;
    limits.bandStorage = &MakeRecordingBands;
    store.SetLimits(limits);
    EXPECT_EQ(store.Create(c.orientation, c.width, c.height, c.bits, 300, c.mode), 1);
    // RecordingBands notes the count even for a failed Create, so 0 shows that the size was
    // refused before any band was requested.
    EXPECT_EQ(g_bands.lastCount, 0) << "no band file may be made for a page that cannot fit";
    ExpectEmpty(store);
  }
}

// Status 2 marks arguments that are wrong in themselves, where status 1 marks a page that could
// not be stored. Orientations run from 0 to 7, and 4 and 32 bits are refused here although the
// header function accepts 4.
TEST_F(ImageStoreTest, BadArgumentsGiveStatusTwoAndFreeTheEarlierPage) {
  struct Case {
    const char* name;
    int orientation;
    int32_t width, height;
    int bits, resolution;
  } const kCases[] = {
      {"width 0", 0, 0, 5, 8, 300},         {"negative width", 0, -1, 5, 8, 300},
      {"height 0", 0, 5, 0, 8, 300},        {"negative height", 0, 5, INT32_MIN, 8, 300},
      {"4 bits", 0, 5, 5, 4, 300},          {"32 bits", 0, 5, 5, 32, 300},
      {"0 bits", 0, 5, 5, 0, 300},          {"orientation -1", -1, 5, 5, 8, 300},
      {"orientation 8", 8, 5, 5, 8, 300},   {"negative resolution", 0, 5, 5, 8, -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    WQ_MemBuffer store(host);
    // A valid page comes first, so that ExpectEmpty afterwards proves the refused Create let go of
    // it.
    ASSERT_EQ(store.Create(0, 4, 4, 8, 300, store_mode::kHostBlock), 0);
    EXPECT_EQ(store.Create(c.orientation, c.width, c.height, c.bits, c.resolution, store_mode::kAnyStorage), 2);
    ExpectEmpty(store);
  }
}

// A host whose blocks cannot be locked.
class UnlockableHostMemory : public FakeHostMemory {
 public:
  // Allocation still succeeds on this host, so the store is left owning a block that it must free
  // although it never got a pointer into it.
  void* Lock(void*, size_t* bytes) override {
    *bytes = 0;
    return nullptr;
  }
};

// The blocks stop Create at successive points: locking the host block, allocating it, making the
// bands and mapping the first one. Each must give status 1 and undo the steps before it.
TEST_F(ImageStoreTest, FailedCreateFreesEverythingItMade) {
  {
    SCOPED_TRACE("host block cannot be locked");
    UnlockableHostMemory unlockable;
    WQ_MemBuffer store(unlockable);
    EXPECT_EQ(store.Create(0, 8, 8, 8, 300, store_mode::kHostBlock), 1);
    // ExpectEmpty looks at the fixture's host, so this separate host is checked directly.
    EXPECT_EQ(unlockable.LiveBlocks(), 0u);
    EXPECT_EQ(store.Header(), nullptr);
  }
  {
    SCOPED_TRACE("no host memory");
    WQ_MemBuffer store(host);
    host.failAllocations = true;
    // In host block mode a failed allocation is final; with kAnyStorage the same failure leads to
    // a private block, as the handover test shows.
    EXPECT_EQ(store.Create(0, 8, 8, 8, 300, store_mode::kHostBlock), 1);
    ExpectEmpty(store);
  }
  {
    SCOPED_TRACE("band files cannot be made");
    WQ_MemBuffer store(host);
    // One MiB is ample for this page of 40 + 1024 + 64 bytes, so only the failure switch can stop
    // it.
    ForceBands(store, 1 << 20);
    g_bands.failCreate = true;
    EXPECT_EQ(store.Create(0, 8, 8, 8, 300, store_mode::kAnyStorage), 1);
    ExpectEmpty(store);
  }
  {
    SCOPED_TRACE("first band cannot be mapped");
    WQ_MemBuffer store(host);
    ForceBands(store, 1 << 20);
    // Clears failCreate from the block above, so that creation succeeds and mapping is the step
    // that fails. No bands are alive yet, since ForceBands only sets limits.
    g_bands = {};
    g_bands.failMap = true;
    EXPECT_EQ(store.Create(0, 8, 8, 8, 300, store_mode::kAnyStorage), 1);
    ExpectEmpty(store);
  }
}

// DetachHandle gives status 3 when there is no host block to hand over, and the page must then
// stay usable, which the write and compare after each refusal checks.
TEST_F(ImageStoreTest, OnlyOneHostBlockCanBeHandedOver) {
  const store_test::Rows scanner = store_test::MakeScannerRows(24, 13, 7, 5);
  {
    SCOPED_TRACE("band files stay in place");
    WQ_MemBuffer store(host);
    ForceBands(store, store_test::SmallBandFileBytes(0, 13, 7, 24));
    ASSERT_EQ(store.Create(0, 13, 7, 24, 300, store_mode::kAnyStorage), 0);
    ASSERT_GT(g_bands.lastCount, 1);
    // Starts as a non-null value to show that a refused call clears the caller's handle instead of
    // leaving it alone.
    void* handle = reinterpret_cast<void*>(1);
    EXPECT_EQ(store.DetachHandle(&handle), 3);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(store.storage(), Storage::kBands);
    EXPECT_EQ(store_test::WriteAndCompare(store, scanner, 13, 0, 24, 300, true, true), "");
  }
  {
    SCOPED_TRACE("private block stays in place");
    WQ_MemBuffer store(host);
    host.failAllocations = true;
    ASSERT_EQ(store.Create(0, 13, 7, 24, 300, store_mode::kAnyStorage), 0);
    EXPECT_EQ(store.storage(), Storage::kPrivateBlock);
    void* handle = nullptr;
    EXPECT_EQ(store.DetachHandle(&handle), 3);
    EXPECT_EQ(store_test::WriteAndCompare(store, scanner, 13, 0, 24, 300, true, true), "");
  }
  {
    SCOPED_TRACE("host block goes to the caller");
    host.failAllocations = false;
    // Declared outside the inner scope so that the handle outlives the store; the checks after
    // that scope run once the destructor had its chance to free the block.
    void* handle = nullptr;
    {
      WQ_MemBuffer store(host);
      ASSERT_EQ(store.Create(0, 13, 7, 24, 300, store_mode::kHostBlock), 0);
      ASSERT_EQ(store_test::WriteAndCompare(store, scanner, 13, 0, 24, 300, true, true), "");
      EXPECT_EQ(store.DetachHandle(&handle), 0);
      EXPECT_EQ(store.storage(), Storage::kNone);
      EXPECT_EQ(store.Header(), nullptr);
      void* again = nullptr;
      EXPECT_EQ(store.DetachHandle(&again), 3);
    }
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(host.LiveBlocks(), 1u) << "the store freed a block it no longer owns";
    EXPECT_EQ(host.OpenLocks(), 0);
    // 13 pixels of 24 bits fill 39 bytes, padded to 40, times 7 rows behind a 40-byte header
    // without palette: 320 bytes.
    EXPECT_EQ(host.SizeOf(handle), 40u + 40 * 7);
    EXPECT_EQ(host.Read<uint32_t>(handle, 0), 40u);
    // After the handover the block belongs to the caller, so the test frees it.
    host.Free(handle);
  }
}

TEST_F(ImageStoreTest, RowsOutsideThePageAreRefusedWithoutTouchingMemory) {
  // A store without a page refuses rows with the same status as a row number outside a page.
  WQ_MemBuffer empty(host);
  uint8_t row[64] = {};
  EXPECT_EQ(empty.WriteRow(row, 0), 2);
  EXPECT_EQ(empty.ReadRows(row, 0, 1, 64), 2);

  struct Page {
    const char* name;
    int orientation;
    bool bands;
  } const kPages[] = {{"rows in a block", 0, false}, {"turned in a block", 5, false},
                      {"rows in bands", 3, true},    {"turned in bands", 6, true}};
  for (const Page& page : kPages) {
    SCOPED_TRACE(page.name);
    // Undoes what ForceBands did for an earlier page; otherwise a page meant for a block could not
    // get one from the host.
    host.failAllocations = false;
    WQ_MemBuffer store(host);
    // Stored 6 x 4 at 8 bits; a turned page takes 4 scanner rows of 6 pixels.
    if (page.bands) ForceBands(store, store_test::SmallBandFileBytes(page.orientation, 6, 4, 8));
    ASSERT_EQ(store.Create(page.orientation, 6, 4, 8, 300, store_mode::kAnyStorage), 0);
    // Create is given the stored size. Bit value 4 in the orientation means turned, and the
    // scanner then delivers one row for each of the 6 stored columns instead of each of the 4
    // stored rows.
    const int32_t scannerRows = page.orientation & 4 ? 6 : 4;
    const std::vector<uint8_t> before(store.Header(), store.Header() + store.headerSize());
    EXPECT_EQ(store.WriteRow(row, -1), 2);
    EXPECT_EQ(store.WriteRow(row, scannerRows), 2);
    EXPECT_EQ(store.WriteRow(nullptr, 0), 2);
    // The last valid row must be accepted, which pins the limit from both sides.
    EXPECT_EQ(store.WriteRow(row, scannerRows - 1), 0);

    struct Read {
      int32_t first, count;
      size_t stride;
      int status;
    } const kReads[] = {
        {-1, 1, 6, 2}, {0, -1, 6, 2}, {0, 5, 6, 2}, {4, 1, 6, 2}, {1, INT32_MAX, 6, 2},
        {0, 2, 5, 2},  // rows would overlap
        {4, 0, 6, 0},  // nothing to read at the end of the page
        {3, 1, 6, 0},
    };
    // With first 1 and count INT32_MAX the sum does not fit 32 bits, so a check that simply adds
    // them could wrap and let the read through. A count of 0 is accepted even at row 4, just past
    // the end.
    for (const Read& r : kReads) {
      SCOPED_TRACE(testing::Message() << "first " << r.first << " count " << r.count);
      uint8_t guarded[8 + 6 * 4 + 8];
      std::memset(guarded, 0xA5, sizeof guarded);
      EXPECT_EQ(store.ReadRows(guarded + 8, r.first, r.count, r.stride), r.status);
      for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(guarded[i], 0xA5);
        EXPECT_EQ(guarded[sizeof guarded - 1 - i], 0xA5);
      }
      // A refused read is all or nothing: asking for 5 rows of 4 must not deliver the 4 that
      // exist.
      if (r.status != 0 || r.count == 0) {
        for (size_t i = 8; i < sizeof guarded - 8; ++i) EXPECT_EQ(guarded[i], 0xA5) << "written at " << i;
      }
    }
    EXPECT_EQ(std::vector<uint8_t>(store.Header(), store.Header() + store.headerSize()), before);
  }
}

// Row 3 is first filled with ones and then written as 0x81 0x00. A store that only sets bits,
// without clearing the old ones, would still return ones. The 15 other rows are never written and
// are expected to read as zero.
TEST_F(ImageStoreTest, RewrittenOneBitRowKeepsOnlyItsNewBits) {
  for (int orientation : {0, 1, 4}) {
    SCOPED_TRACE(orientation);
    WQ_MemBuffer store(host);
    ASSERT_EQ(store.Create(orientation, 16, 16, 1, 300, store_mode::kHostBlock), 0);
    const uint8_t ones[2] = {0xFF, 0xFF}, pattern[2] = {0x81, 0x00};
    ASSERT_EQ(store.WriteRow(ones, 3), 0);
    ASSERT_EQ(store.WriteRow(pattern, 3), 0);
    store_test::Rows scanner(16, std::vector<uint8_t>(2, 0));
    scanner[3].assign(pattern, pattern + 2);
    const store_test::Rows want = store_test::ExpectedRows(scanner, 1, 16, orientation, false);
    std::vector<uint8_t> got(2 * 16);
    ASSERT_EQ(store.ReadRows(got.data(), 0, 16, 2), 0);
    for (int r = 0; r < 16; ++r) {
      EXPECT_EQ(got[2 * r], want[r][0]) << "row " << r;
      EXPECT_EQ(got[2 * r + 1], want[r][1]) << "row " << r;
    }
  }
}

// Every orientation, bit depth and storage against the model.
struct OrientationCase {
  // 0 to 7; from 4 on the page is turned, so width and height change places.
  int orientation;
  int bits;
  Storage storage;
};

// Test names may hold only letters, digits and underscores and must be unique, so all three
// parameters go in, as in Mode6_24Bits_HostBlock.
std::string CaseName(const testing::TestParamInfo<OrientationCase>& info) {
  const char* storage = info.param.storage == Storage::kHostBlock      ? "HostBlock"
                        : info.param.storage == Storage::kPrivateBlock ? "PrivateBlock"
                                                                       : "Bands";
  return "Mode" + std::to_string(info.param.orientation) + "_" + std::to_string(info.param.bits) + "Bits_" + storage;
}

// 3 storages, 5 depths and 8 orientations give 120 cases.
std::vector<OrientationCase> AllOrientationCases() {
  std::vector<OrientationCase> cases;
  for (Storage storage : {Storage::kHostBlock, Storage::kPrivateBlock, Storage::kBands}) {
    for (int bits : {1, 8, 16, 24, 48}) {
      for (int orientation = 0; orientation < 8; ++orientation) cases.push_back({orientation, bits, storage});
    }
  }
  return cases;
}

// Combines the fixture's host and helpers with the test parameter.
class OrientationTest : public ImageStoreTest, public testing::WithParamInterface<OrientationCase> {};

TEST_P(OrientationTest, PageMatchesTheModel) {
  const OrientationCase& c = GetParam();
  // Scanner sizes: small odd pages, and one tall enough for several 1-bit column bands.
  struct Size {
    int32_t width, height;
  } const kSizes[] = {{13, 7}, {9, 70}, {1, 1}};
  struct Flags {
    bool swap, bottomUp;
  } const kFlags[] = {{true, true}, {false, false}, {true, false}};
  for (const Size& size : kSizes) {
    for (const Flags& flags : kFlags) {
      SCOPED_TRACE(testing::Message() << "scanner " << size.width << " x " << size.height << " swap " << flags.swap
                                      << " bottom-up " << flags.bottomUp);
      // Safe at this point because the store of the previous round is freed and destroyed.
      g_bands = {};
      host.failAllocations = false;
      const bool turned = c.orientation & 4;
      // The sizes above are the scanner's, while Create wants the stored page: a 13 x 7 scan is
      // stored as 7 x 13 when turned.
      const int32_t width = turned ? size.height : size.width;
      const int32_t height = turned ? size.width : size.height;
      WQ_MemBuffer store(host);
      int mode = store_mode::kAnyStorage;
      if (c.storage == Storage::kHostBlock) mode = store_mode::kHostBlock;
      // With any storage allowed, a host that cannot allocate makes the store fall back to its
      // private block.
      if (c.storage == Storage::kPrivateBlock) host.failAllocations = true;
      if (c.storage == Storage::kBands) {
        ForceBands(store, store_test::SmallBandFileBytes(c.orientation, width, height, c.bits));
      }
      ASSERT_EQ(store.Create(c.orientation, width, height, c.bits, 200, mode), 0);
      // Without this check a changed fallback order could leave one kind of storage untested while
      // the comparison still passed.
      ASSERT_EQ(store.storage(), c.storage);
      const store_test::Rows scanner = store_test::MakeScannerRows(c.bits, size.width, size.height, c.orientation);
      EXPECT_EQ(store_test::WriteAndCompare(store, scanner, size.width, c.orientation, c.bits, 200, flags.swap,
                                            flags.bottomUp),
                "");
      // Freed explicitly while the store still exists, so ExpectEmpty tests Free itself and not
      // the destructor.
      store.Free();
      ExpectEmpty(store);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(AllModes, OrientationTest, testing::ValuesIn(AllOrientationCases()), CaseName);

TEST_F(ImageStoreTest, TallPagesUseSeveralBands) {
  // The model comparisons above only mean something for the bands when a page really
  // spans several of them.
  struct Case {
    int orientation;
    int32_t width, height;
    int bits;
  } const kCases[] = {{0, 13, 7, 24}, {4, 70, 9, 1}, {6, 7, 13, 48}};
  // These are stored sizes and match scans used in the orientation test: 70 x 9 is the 9 x 70 scan
  // turned, and 7 x 13 the 13 x 7 scan turned. When sizes or SmallBandFileBytes change, keep the
  // two tests in step.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.orientation);
    WQ_MemBuffer store(host);
    ForceBands(store, store_test::SmallBandFileBytes(c.orientation, c.width, c.height, c.bits));
    ASSERT_EQ(store.Create(c.orientation, c.width, c.height, c.bits, 300, store_mode::kAnyStorage), 0);
    EXPECT_GE(g_bands.lastCount, 3);
  }
}

}  // namespace
