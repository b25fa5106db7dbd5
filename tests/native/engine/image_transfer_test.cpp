// The image transfers against a scanner side that serves a known pattern: what the host
// receives by native, memory and file transfer, in every orientation, and how the
// transfers fail.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <vector>

#include "scanner/tanzelot/engine/status/status_codes.h"
#include "scanner/tanzelot/engine/twain/device_capabilities.h"
#include "scanner/tanzelot/engine/twain/devuvez.h"
#include "testbed/native/fake_host_memory.h"

namespace {

using namespace twain;
using tanzelot::CallbackRecord;
using tanzelot::DeVuvez;
namespace scan = tanzelot::scan;
namespace event = tanzelot::event;

// Runs whole image transfers through HandleTriplet and compares each pixel the host gets with a
// computed pattern. PatternScanner plays the device: the engine asks it for image information, a
// page start, lines and a page end, and it makes up the samples from their position. Its Expected
// works backwards from a host pixel to the scanned one, so the checks need no stored picture. The
// Transfers fixture joins engine, scanner and fake host memory and notes progress, reported errors
// and the last condition code; the tests then cover native, memory and file transfer, buffer
// ownership, cancelling and failures.
uint8_t Sample(int x, int y, int c) { return static_cast<uint8_t>(x * 7 + y * 13 + c * 50); }
bool Bit(int x, int y) { return ((x / 3) + y) % 2 == 0; }

// A scanner side without a thread: the page comes line by line from the pattern.
class PatternScanner {
 public:
  // The odd size brings padding into play: 13 pixels take 39 bytes at 24 bits and are padded to
  // 40, and at 1 bit they end in the middle of a byte.
  int width = 13, height = 7, bits = 24, flags = 0, dpi = 300;
  int failLine = -1;         // 112 fails at this line
  bool infoFails = false;
  std::vector<int> codes;    // every scan code called
  std::vector<uint16_t> endCodes;  // the return code each 113 saw
  int line = 0;
  // Runs inside the engine's request for a line, which lets a test act in the middle of a
  // transfer.
  std::function<void()> duringLine;

  // Answers a scan code as the device would: 0 for success, any other value as an error status.
  // Codes without a case are only logged and succeed.
  int Serve(int code, CallbackRecord* r) {
    codes.push_back(code);
    switch (code) {
      case scan::kImageInfo: {
        if (infoFails) return 7;
        int32_t info[6] = {0, width, height, bits, dpi, flags};
        std::memcpy(r->output, info, sizeof(info));
        return 0;
      }
      case scan::kStartPage:
        // Each page starts again at the top, so one test can transfer the same pattern several
        // times.
        line = 0;
        return 0;
      case scan::kReadLine: {
        if (duringLine) duringLine();
        // Lines count from 0, so the default of -1 never matches.
        if (line == failLine) return 15;
        auto* out = static_cast<uint8_t*>(r->output);
        // One-bit pixels are only ever set below, so the buffer has to start out clear.
        std::memset(out, 0, static_cast<size_t>(r->outputSize));
        for (int x = 0; x < width; ++x) {
          if (bits == 1) {
            // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
            if (Bit(x, line)) out[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
          } else {
            for (int c = 0; c < bits / 8; ++c) out[x * (bits / 8) + c] = Sample(x, line, c);
          }
        }
        // Advances only after a line was delivered; a failed request leaves it in place.
        ++line;
        return 0;
      }
      case scan::kEndPage:
        endCodes.push_back(r->returnCode);
        return 0;
      default:
        return 0;
    }
  }

  // The host's view: row r, column c, channel ch (RGB order) after the orientation.
  uint8_t Expected(int r, int c, int ch) const {
    int a = 0, x = 0;  // scanner row and column
    const bool turned = flags & 4;
    // Size as the host sees it. Flag 4 swaps the sides, so a 13 x 7 scan becomes 7 wide and 13
    // high.
    const int W = turned ? height : width, H = turned ? width : height;
    // Maps a host position back to the scan. With flags 6, host pixel (0, 0) comes from x = 0 in
    // row 7 - 1 - 0 = 6: the scan's bottom left corner lands at the top left, a quarter turn
    // clockwise. Flags 1 mirrors left to right, 2 is a half turn and 3 turns top and bottom round.
    switch (flags) {
      case 0: a = r; x = c; break;
      case 1: a = r; x = W - 1 - c; break;
      case 2: a = H - 1 - r; x = W - 1 - c; break;
      case 3: a = H - 1 - r; x = c; break;
      case 4: x = H - 1 - r; a = c; break;
      case 5: x = H - 1 - r; a = W - 1 - c; break;
      case 6: x = r; a = W - 1 - c; break;
      case 7: x = r; a = c; break;
    }
    return bits == 1 ? (Bit(x, a) ? 1 : 0) : Sample(x, a, ch);
  }
  int HostWidth() const { return flags & 4 ? height : width; }
  int HostHeight() const { return flags & 4 ? width : height; }
};

class Transfers : public ::testing::Test {
 protected:
  // No source manager is needed here, as these tests look only at triplets and callbacks.
  Transfers() : engine(nullptr) {
    engine.hostMemory = &memory;
    engine.userData = this;
    engine.eventCallback = &Transfers::OnEvent;
    engine.scanCallback = &Transfers::OnScan;
    tanzelot::BuildDeviceCapabilities(engine, "Software\\Test");
    // Puts the engine straight into the state in which an image is ready, without the triplets
    // that would lead there.
    engine.sourceOpen = true;
    engine.enabled = true;
    engine.transferReady = true;
  }
  // Frees the blocks the tests put into handles, those they allocated themselves and the bitmaps
  // the engine handed over.
  ~Transfers() override {
    for (void* h : handles) memory.Free(h);
  }
  static int OnEvent(void* user, int code, CallbackRecord* r) {
    auto* self = static_cast<Transfers*>(user);
    if (code == event::kProgress) {
      const int percent = *static_cast<const int*>(r->input);
      self->progress.push_back(percent);
      // Status 11 as the answer to a progress event cancels the transfer; a negative cancelAt
      // switches this off.
      if (self->cancelAt >= 0 && percent >= self->cancelAt) return 11;
    }
    if (code == event::kError) self->reported.push_back(*static_cast<const int*>(r->input));
    return 0;
  }
  static int OnScan(void* user, int code, CallbackRecord* r) { return static_cast<Transfers*>(user)->scanner.Serve(code, r); }

  uint16_t Call(uint32_t dg, uint16_t dat, uint16_t msg, void* data) {
    const uint16_t rc = engine.HandleTriplet(nullptr, dg, dat, msg, data);
    // Taken at once, because a later triplet, the status request included, replaces it.
    cc = engine.lastConditionCode;
    return rc;
  }

  // Memory transfer until done; every strip's rows are placed at their YOffset.
  uint16_t MemoryPage(std::vector<uint8_t>* page, uint32_t bufferBytes, uint32_t flags, int* strips) {
    // Row length rounded up to four bytes: 13 pixels at 24 bits are 312 bits, 39 bytes, padded to
    // 40.
    const int padded = ((scanner.HostWidth() * scanner.bits + 7) / 8 + 3) & ~3;
    page->assign(static_cast<size_t>(padded) * scanner.HostHeight(), 0xEE);
    void* handle = memory.Allocate(bufferBytes);
    handles.push_back(handle);
    size_t real = 0;
    // Stays locked for the whole loop, because the strips are read through this pointer even when
    // the engine is given the handle.
    uint8_t* pointer = static_cast<uint8_t*>(memory.Lock(handle, &real));
    uint16_t rc = TWRC_SUCCESS;
    *strips = 0;
    // The count ends the loop should the engine never report the last strip.
    while (rc == TWRC_SUCCESS && *strips < 10000) {
      TW_IMAGEMEMXFER xfer{};
      xfer.Memory.Flags = TWMF_APPOWNS | flags;
      xfer.Memory.Length = bufferBytes;
      // The flag tells the engine how to read TheMem, so the two must change together.
      xfer.Memory.TheMem = (flags & TWMF_HANDLE) ? handle : pointer;
      rc = Call(DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &xfer);
      // TWRC_XFERDONE comes with the last strip and still carries rows, so it passes on to the
      // copy; only then does the loop end.
      if (rc != TWRC_SUCCESS && rc != TWRC_XFERDONE) break;
      ++*strips;
      // Packed fields: copied before they are compared.
      const uint32_t written = xfer.BytesWritten, perRow = xfer.BytesPerRow, yOffset = xfer.YOffset;
      EXPECT_LE(written, bufferBytes);
      EXPECT_EQ(perRow, static_cast<uint32_t>(padded));
      // Checked before the copy, so a wrong offset or length fails the test and does not overwrite
      // memory behind the page.
      if (static_cast<size_t>(yOffset) * padded + written > page->size()) {
        ADD_FAILURE() << "strip past the page";
        break;
      }
      std::memcpy(page->data() + static_cast<size_t>(yOffset) * padded, pointer, written);
    }
    memory.Unlock(handle);
    return rc;
  }

  // Declared before the engine, which holds a pointer to it: members are destroyed in reverse
  // order, so the memory outlives the engine.
  FakeHostMemory memory;
  DeVuvez engine;
  PatternScanner scanner;
  std::vector<void*> handles;
  std::vector<int> progress;
  std::vector<int> reported;
  int cancelAt = -1;
  uint16_t cc = 0;
};

struct ImageCase {
  int bits;
  int flags;
};

class NativeAndMemory : public Transfers, public ::testing::WithParamInterface<ImageCase> {};

TEST_P(NativeAndMemory, DeliverThePatternInItsOrientation) {
  scanner.bits = GetParam().bits;
  scanner.flags = GetParam().flags;
  // bytesPerPixel is 0 at 1 bit, which is why the loops below treat that depth separately.
  const int W = scanner.HostWidth(), H = scanner.HostHeight(), bytesPerPixel = scanner.bits / 8;
  const int padded = ((W * scanner.bits + 7) / 8 + 3) & ~3;

  TW_IMAGEINFO info{};
  ASSERT_EQ(Call(DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info), TWRC_SUCCESS);
  const int32_t imageWidth = info.ImageWidth, imageLength = info.ImageLength;
  const int16_t bitsPerPixel = info.BitsPerPixel;
  EXPECT_EQ(imageWidth, W);
  EXPECT_EQ(imageLength, H);
  EXPECT_EQ(bitsPerPixel, scanner.bits);

  // Native: a bottom-up bitmap, blue first.
  void* dib = nullptr;
  ASSERT_EQ(Call(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &dib), TWRC_XFERDONE);
  ASSERT_NE(dib, nullptr);
  handles.push_back(dib);
  size_t size = 0;
  const auto* block = static_cast<const uint8_t*>(memory.Lock(dib, &size));
  int32_t biWidth, biHeight;
  // Offsets 4 and 8 of a BITMAPINFOHEADER hold width and height; a positive height marks the rows
  // as running from bottom to top.
  std::memcpy(&biWidth, block + 4, 4);
  std::memcpy(&biHeight, block + 8, 4);
  EXPECT_EQ(biWidth, W);
  EXPECT_EQ(biHeight, H);
  // The 40-byte header is followed by four bytes per palette entry: 48 bytes in all at 1 bit, 1064
  // at 8 bits and 40 at 24 bits, which has no palette.
  const size_t header = 40 + 4 * (scanner.bits == 1 ? 2 : scanner.bits == 8 ? 256 : 0);
  ASSERT_GE(size, header + static_cast<size_t>(padded) * H);
  for (int r = 0; r < H; ++r) {
    // Host row 0 is the last one stored.
    const uint8_t* row = block + header + static_cast<size_t>(H - 1 - r) * padded;
    for (int c = 0; c < W; ++c) {
      for (int ch = 0; ch < (scanner.bits == 1 ? 1 : bytesPerPixel); ++ch) {
        // At 24 bits the channels are stored in reverse, so red (0) is read from byte 2 of the
        // pixel.
        const uint8_t got = scanner.bits == 1 ? ((row[c / 8] >> (7 - c % 8)) & 1)
                                              : row[c * bytesPerPixel + (bytesPerPixel == 3 ? 2 - ch : ch)];
        ASSERT_EQ(got, scanner.Expected(r, c, ch)) << "native r=" << r << " c=" << c << " ch=" << ch;
      }
    }
  }
  memory.Unlock(dib);

  // Memory: top-down rows, red first, in strips.
  std::vector<uint8_t> page;
  int strips = 0;
  // A second transfer of the same page, now with rows from the top and channels in scan order.
  ASSERT_EQ(MemoryPage(&page, 65536, TWMF_POINTER, &strips), TWRC_XFERDONE);
  for (int r = 0; r < H; ++r) {
    const uint8_t* row = page.data() + static_cast<size_t>(r) * padded;
    for (int c = 0; c < W; ++c) {
      for (int ch = 0; ch < (scanner.bits == 1 ? 1 : bytesPerPixel); ++ch) {
        const uint8_t got = scanner.bits == 1 ? ((row[c / 8] >> (7 - c % 8)) & 1) : row[c * bytesPerPixel + ch];
        ASSERT_EQ(got, scanner.Expected(r, c, ch)) << "memory r=" << r << " c=" << c << " ch=" << ch;
      }
    }
  }
}

// The eight orientations run at 24 bits; for 8 and 1 bit one plain and one turned case each cover
// the different packing.
INSTANTIATE_TEST_SUITE_P(Orientations, NativeAndMemory,
                         ::testing::Values(ImageCase{24, 0}, ImageCase{24, 1}, ImageCase{24, 2}, ImageCase{24, 3},
                                           ImageCase{24, 4}, ImageCase{24, 5}, ImageCase{24, 6}, ImageCase{24, 7},
                                           ImageCase{8, 0}, ImageCase{8, 6}, ImageCase{1, 0}, ImageCase{1, 2}));

TEST_F(Transfers, MemoryStripsAreAtMostASixteenthOfThePage) {
  scanner.bits = 8;
  scanner.width = 40;
  scanner.height = 100;
  std::vector<uint8_t> page;
  int strips = 0;
  ASSERT_EQ(MemoryPage(&page, 65536, TWMF_HANDLE, &strips), TWRC_XFERDONE);
  // The buffer could take the whole 4000-byte page. A sixteenth of 100 rows is 6 full rows, and
  // 100 rows in strips of 6 need 17 strips.
  EXPECT_GE(strips, 17);
  EXPECT_EQ(progress.back(), 100);
}

TEST_F(Transfers, MemorySetupSizes) {
  TW_SETUPMEMXFER setup{};
  ASSERT_EQ(Call(DG_CONTROL, DAT_SETUPMEMXFER, MSG_GET, &setup), TWRC_SUCCESS);
  uint32_t preferred = setup.Preferred;
  EXPECT_EQ(preferred, 65536u);
  // A row now exceeds the usual 65536 bytes, so the preferred size must grow to one full row.
  scanner.width = 30000;  // 90000 bytes per row
  ASSERT_EQ(Call(DG_CONTROL, DAT_SETUPMEMXFER, MSG_GET, &setup), TWRC_SUCCESS);
  preferred = setup.Preferred;
  const uint32_t minimum = setup.MinBufSize, maximum = setup.MaxBufSize;
  EXPECT_EQ(preferred, 90000u);
  EXPECT_EQ(minimum, maximum);
}

// A host buffer is never written past its end, whatever Length says.
TEST_F(Transfers, BufferSmallerThanARowFailsWithoutWriting) {
  scanner.bits = 24;
  scanner.width = 100;  // 300-byte rows
  void* handle = memory.Allocate(64);
  handles.push_back(handle);
  TW_IMAGEMEMXFER xfer{};
  xfer.Memory.Flags = TWMF_APPOWNS | TWMF_HANDLE;
  xfer.Memory.Length = 100000;  // the host's claim; the block holds 64 bytes
  xfer.Memory.TheMem = handle;
  EXPECT_EQ(Call(DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &xfer), TWRC_FAILURE);
  EXPECT_EQ(cc, TWCC_OPERATIONERROR);
  size_t size = 0;
  // Locking again gives the real size of the block, which bounds the check to memory that exists.
  const auto* block = static_cast<const uint8_t*>(memory.Lock(handle, &size));
  EXPECT_EQ(size, 64u);
  // 0xCD is what an untouched block is expected to hold, so any other value means that part of a
  // row was written.
  for (size_t i = 0; i < size; ++i) ASSERT_EQ(block[i], 0xCD) << i;
  memory.Unlock(handle);
  EXPECT_FALSE(engine.transfer.memoryActive) << "the page was ended";
}

// The source's own strip buffer: the host reads every strip, the last one too, after
// the triplet returned; the buffer goes at the end of the transfer.
TEST_F(Transfers, SourceOwnedStripsStayReadableUntilTheEndOfTransfer) {
  scanner.bits = 8;
  scanner.width = 13;
  scanner.height = 40;
  // 13 bytes per row, padded to 16.
  const int padded = 16;
  std::vector<uint8_t> page(static_cast<size_t>(padded) * 40, 0xEE);
  uint16_t rc = TWRC_SUCCESS;
  int strips = 0;
  while (rc == TWRC_SUCCESS && strips < 1000) {
    TW_IMAGEMEMXFER xfer{};
    xfer.Memory.Flags = TWMF_DSOWNS | TWMF_POINTER;
    xfer.Memory.Length = 4096;
    // The address comes from the engine's answer; the request carries none.
    xfer.Memory.TheMem = nullptr;
    rc = Call(DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &xfer);
    ASSERT_TRUE(rc == TWRC_SUCCESS || rc == TWRC_XFERDONE) << rc;
    ++strips;
    const uint32_t written = xfer.BytesWritten, yOffset = xfer.YOffset;
    const auto* data = static_cast<const uint8_t*>(xfer.Memory.TheMem);
    ASSERT_NE(data, nullptr);
    ASSERT_LE(static_cast<size_t>(yOffset) * padded + written, page.size());
    // Copied before the next request, which may put new rows into the same buffer.
    std::memcpy(page.data() + static_cast<size_t>(yOffset) * padded, data, written);
  }
  ASSERT_EQ(rc, TWRC_XFERDONE);
  for (int r = 0; r < 40; ++r) {
    // Compares the 13 pixels of each row and leaves out the three padding bytes.
    for (int c = 0; c < 13; ++c) ASSERT_EQ(page[r * padded + c], scanner.Expected(r, c, 0)) << r << "," << c;
  }
  // The last strip has been delivered, yet the buffer must stay until the host has said that it is
  // finished.
  EXPECT_NE(engine.transfer.sourceBuffer, nullptr);
  TW_PENDINGXFERS pending{};
  ASSERT_EQ(Call(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending), TWRC_SUCCESS);
  EXPECT_EQ(engine.transfer.sourceBuffer, nullptr) << "freed once the host has ended the transfer";
}

// The pointer the host gets into the source's own strip buffer points into a block that
// stays locked, so that it cannot move, from the strip it came with until the block is
// freed: when the host asks for another length, or ends the transfer either way. No
// lock outlives its block.
struct OwnedPointerCase {
  const char* name;
  // The case {4096, 2048} asks for another length with each strip and so makes the engine replace
  // its block again and again while the transfer runs.
  uint32_t lengths[2];  // taken strip by strip in turn: a new length makes a new block
  uint16_t ending;      // the DAT_PENDINGXFERS message that ends the transfer
};
// Found by GoogleTest through the argument's type; without it a failure would print the raw bytes
// of the structure.
void PrintTo(const OwnedPointerCase& c, std::ostream* os) { *os << c.name; }

class SourceOwnedPointer : public Transfers, public ::testing::WithParamInterface<OwnedPointerCase> {};

TEST_P(SourceOwnedPointer, StaysLockedUntilItsBlockIsFreed) {
  const OwnedPointerCase& c = GetParam();
  scanner.bits = 8;
  scanner.width = 13;
  scanner.height = 40;
  // Taken first, so the final comparison counts only blocks that this transfer left behind.
  const size_t blocksBefore = memory.LiveBlocks();
  uint16_t rc = TWRC_SUCCESS;
  int strips = 0;
  while (rc == TWRC_SUCCESS && strips < 1000) {
    TW_IMAGEMEMXFER xfer{};
    xfer.Memory.Flags = TWMF_DSOWNS | TWMF_POINTER;
    xfer.Memory.Length = c.lengths[strips % 2];
    xfer.Memory.TheMem = nullptr;
    rc = Call(DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &xfer);
    ASSERT_TRUE(rc == TWRC_SUCCESS || rc == TWRC_XFERDONE) << rc;
    ++strips;
    // Finds the block through the pointer the host was given; null would mean that it points into
    // no known block.
    void* block = memory.HandleOf(xfer.Memory.TheMem);
    ASSERT_NE(block, nullptr) << "strip " << strips;
    EXPECT_GE(memory.LockCount(block), 1) << "strip " << strips << ": the host reads it after the triplet returned";
  }
  ASSERT_EQ(rc, TWRC_XFERDONE);
  TW_PENDINGXFERS pending{};
  ASSERT_EQ(Call(DG_CONTROL, DAT_PENDINGXFERS, c.ending, &pending), TWRC_SUCCESS);
  EXPECT_EQ(engine.transfer.sourceBuffer, nullptr);
  // Three separate mistakes are ruled out here: a block never freed, a lock left open and a block
  // freed while still locked.
  EXPECT_EQ(memory.LiveBlocks(), blocksBefore);
  EXPECT_EQ(memory.OpenLocks(), 0);
  EXPECT_EQ(memory.freedWhileLocked, 0);
}

INSTANTIATE_TEST_SUITE_P(Endings, SourceOwnedPointer,
                         ::testing::Values(OwnedPointerCase{"EndOfTransfer", {4096, 4096}, MSG_ENDXFER},
                                           OwnedPointerCase{"NewLengthEachStrip", {4096, 2048}, MSG_ENDXFER},
                                           OwnedPointerCase{"Reset", {4096, 4096}, MSG_RESET}),
                         [](const ::testing::TestParamInfo<OwnedPointerCase>& caseInfo) { return caseInfo.param.name; });

struct BadImage {
  const char* name;
  bool infoFails;
  int width, height, bits;
};

// Each case spoils one property, so a failure shows which check on the image information is
// missing.
class UnusableImages : public Transfers, public ::testing::WithParamInterface<BadImage> {};

TEST_P(UnusableImages, FailEveryMechanismCleanly) {
  const BadImage& c = GetParam();
  scanner.infoFails = c.infoFails;
  scanner.width = c.width;
  scanner.height = c.height;
  scanner.bits = c.bits;
  TW_IMAGEINFO info{};
  EXPECT_EQ(Call(DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info), TWRC_FAILURE);
  EXPECT_EQ(cc, TWCC_BADVALUE);
  void* dib = nullptr;
  EXPECT_EQ(Call(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &dib), TWRC_FAILURE);
  EXPECT_EQ(dib, nullptr);
  std::vector<uint8_t> page;
  int strips = 0;
  // Fails on the first request, before any strip is copied, so the empty page of the zero-sized
  // cases is never written to.
  EXPECT_EQ(MemoryPage(&page, 65536, TWMF_POINTER, &strips), TWRC_FAILURE);
  EXPECT_FALSE(engine.transfer.memoryActive);
}

// A depth of 12 stands for one that the transfers do not support; the tests above use 1, 8 and 24.
INSTANTIATE_TEST_SUITE_P(Cases, UnusableImages,
                         ::testing::Values(BadImage{"noInformation", true, 13, 7, 24},
                                           BadImage{"zeroWidth", false, 0, 7, 24},
                                           BadImage{"zeroHeight", false, 13, 0, 24},
                                           BadImage{"unknownDepth", false, 13, 7, 12}),
                         [](const ::testing::TestParamInfo<BadImage>& p) { return p.param.name; });

TEST_F(Transfers, CancelledNativePageAnswersCancelWithoutAMessage) {
  // The first progress report of 50 percent or more is answered with a cancel.
  cancelAt = 50;
  void* dib = nullptr;
  EXPECT_EQ(Call(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &dib), TWRC_CANCEL);
  EXPECT_EQ(dib, nullptr);
  // The user chose to cancel, so no error may be reported on top of it.
  EXPECT_TRUE(reported.empty());
  // Fatal, because back() on an empty vector is undefined.
  ASSERT_FALSE(scanner.endCodes.empty());
  EXPECT_EQ(scanner.endCodes.back(), TWRC_CANCEL) << "the device's page is ended as cancelled";
  // Even after a cancel the scan thread is stopped, and that is the last thing asked of the
  // scanner.
  EXPECT_EQ(scanner.codes.back(), scan::kStopThread);
}

TEST_F(Transfers, DeviceFailureMidPageIsReported) {
  scanner.failLine = 3;
  void* dib = nullptr;
  EXPECT_EQ(Call(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &dib), TWRC_FAILURE);
  EXPECT_EQ(cc, TWCC_OPERATIONERROR);
  EXPECT_EQ(reported, std::vector<int>{15});
}

// Triplets that the transfer's message pump lets in cannot pull the page away.
TEST_F(Transfers, TripletsFromInsideATransferAreRefused) {
  std::vector<uint16_t> nested;
  scanner.duringLine = [&] {
    // Only the first line sends the nested triplets; otherwise the list would grow with each line.
    if (!nested.empty()) return;
    TW_USERINTERFACE ui{};
    nested.push_back(engine.HandleTriplet(nullptr, DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui));
    nested.push_back(engine.lastConditionCode);
    TW_PENDINGXFERS pending{};
    nested.push_back(engine.HandleTriplet(nullptr, DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending));
  };
  void* dib = nullptr;
  ASSERT_EQ(Call(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &dib), TWRC_XFERDONE);
  handles.push_back(dib);
  EXPECT_EQ(nested, (std::vector<uint16_t>{TWRC_FAILURE, TWCC_SEQERROR, TWRC_FAILURE}));
  // The refused MSG_DISABLEDS must leave the source enabled, and the outer transfer has completed
  // regardless.
  EXPECT_TRUE(engine.enabled);
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FileTransfers : public Transfers {
 protected:
  // Sets the target file before each test through the same triplet a host uses. A leftover file is
  // removed first, so its presence afterwards says something about the test itself.
  FileTransfers() {
    path = std::filesystem::temp_directory_path() / ("tanz_file_transfer_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".bmp");
    std::filesystem::remove(path);
    TW_SETUPFILEXFER setup{};
    // The structure is zeroed and one byte is held back, so a path that is cut short still ends
    // with a terminator.
    std::strncpy(setup.FileName, path.string().c_str(), sizeof(setup.FileName) - 1);
    setup.Format = 2;  // BMP
    // EXPECT and not ASSERT, since a fatal assertion returns from the function and cannot be used
    // in a constructor.
    EXPECT_EQ(Call(DG_CONTROL, DAT_SETUPFILEXFER, MSG_SET, &setup), TWRC_SUCCESS);
  }
  ~FileTransfers() override { std::filesystem::remove(path); }
  std::filesystem::path path;
};

TEST_F(FileTransfers, WritesABottomUpBmpReplacingAnOldFile) {
  { std::ofstream old(path, std::ios::binary); old << "old contents that are longer than nothing"; }
  scanner.bits = 8;
  ASSERT_EQ(Call(DG_IMAGE, DAT_IMAGEFILEXFER, MSG_GET, nullptr), TWRC_XFERDONE);
  const std::vector<uint8_t> file = ReadFile(path);
  // 14 bytes of file header, 40 of bitmap header and 256 palette entries of 4 bytes put the pixels
  // at 1078; seven rows of 16 bytes bring the file to 1190.
  const size_t padded = 16, offset = 14 + 40 + 1024;
  // An exact match, so nothing of the old file may remain behind the new contents.
  ASSERT_EQ(file.size(), offset + padded * 7);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  uint32_t fileSize, dataOffset;
  // The size field at 2 and the data offset at 10 are not aligned for a 32-bit read, hence the
  // copies.
  std::memcpy(&fileSize, &file[2], 4);
  std::memcpy(&dataOffset, &file[10], 4);
  EXPECT_EQ(fileSize, file.size());
  EXPECT_EQ(dataOffset, offset);
  for (int r = 0; r < 7; ++r) {
    for (int c = 0; c < 13; ++c) {
      ASSERT_EQ(file[offset + (6 - r) * padded + c], scanner.Expected(r, c, 0)) << r << "," << c;
    }
  }
}

TEST_F(FileTransfers, CancelledOrFailedPageLeavesNoFile) {
  cancelAt = 30;
  EXPECT_EQ(Call(DG_IMAGE, DAT_IMAGEFILEXFER, MSG_GET, nullptr), TWRC_CANCEL);
  EXPECT_FALSE(std::filesystem::exists(path));
  // The second transfer starts on the same engine right after the cancelled one, so it also needs
  // that one to have ended properly.
  cancelAt = -1;
  scanner.failLine = 2;
  EXPECT_EQ(Call(DG_IMAGE, DAT_IMAGEFILEXFER, MSG_GET, nullptr), TWRC_FAILURE);
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
