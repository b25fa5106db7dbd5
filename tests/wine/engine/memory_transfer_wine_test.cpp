// Memory transfers into a strip buffer the source owns, in the real global heap: the
// pointer the host gets names a block that cannot move (locked, or fixed) after every
// strip, the last one too, so the host may read it after the triplet returned.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

#include "scanner/tanzelot/engine/memory/host_memory.h"
#include "scanner/tanzelot/engine/session/scan_thread_control.h"
#include "scanner/tanzelot/engine/status/status_codes.h"
#include "scanner/tanzelot/engine/twain/device_capabilities.h"
#include "scanner/tanzelot/engine/twain/devuvez.h"

namespace {

using tanzelot::CallbackRecord;
using namespace twain;

constexpr int kWidth = 13;
constexpr int kHeight = 40;
constexpr int kPadded = 16;  // 8-bit rows padded to 4 bytes

// Non-zero: the page must be turned or mirrored, so it is stored before it is served.
int32_t g_imageFlags = 0;

uint8_t Sample(int x, int y) { return static_cast<uint8_t>(x * 7 + y * 13); }

// A scanner side without a thread: an 8-bit page, line by line.
int Serve(void* user, int code, CallbackRecord* record) {
  int& line = *static_cast<int*>(user);
  switch (code) {
    case tanzelot::scan::kImageInfo: {
      const int32_t info[6] = {0, kWidth, kHeight, 8, 300, g_imageFlags};
      std::memcpy(record->output, info, sizeof(info));
      return 0;
    }
    case tanzelot::scan::kStartPage:
      line = 0;
      return 0;
    case tanzelot::scan::kReadLine: {
      auto* out = static_cast<uint8_t*>(record->output);
      std::memset(out, 0, static_cast<size_t>(record->outputSize));
      for (int x = 0; x < kWidth; ++x) out[x] = Sample(x, line);
      ++line;
      return 0;
    }
    default:
      return 0;
  }
}

int AcceptEvents(void*, int, CallbackRecord*) { return 0; }

// An engine with its source open and enabled and a page ready to transfer from Serve.
::testing::AssertionResult ReadyForTransfer(tanzelot::DeVuvez& engine, int* line,
                                            int (*events)(void*, int, CallbackRecord*)) {
  engine.hostMemory = &tanzelot::WindowsHostMemory();
  engine.userData = line;
  engine.eventCallback = events;
  engine.scanCallback = Serve;
  const int built = tanzelot::BuildDeviceCapabilities(engine, "Software\\Test");
  if (built != 0) return ::testing::AssertionFailure() << "capabilities not built: " << built;
  engine.sourceOpen = true;
  engine.enabled = true;
  engine.transferReady = true;
  return ::testing::AssertionSuccess();
}

TEST(SourceOwnedStripBuffer, HostPointerNamesABlockThatCannotMove) {
  tanzelot::DeVuvez engine(nullptr);
  int line = 0;
  ASSERT_TRUE(ReadyForTransfer(engine, &line, AcceptEvents));

  uint16_t rc = TWRC_SUCCESS;
  int strips = 0;
  while (rc == TWRC_SUCCESS && strips < 1000) {
    TW_IMAGEMEMXFER xfer{};
    xfer.Memory.Flags = TWMF_DSOWNS | TWMF_POINTER;
    xfer.Memory.Length = 4096;
    xfer.Memory.TheMem = nullptr;
    rc = engine.HandleTriplet(nullptr, DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &xfer);
    ASSERT_TRUE(rc == TWRC_SUCCESS || rc == TWRC_XFERDONE) << rc;
    ++strips;
    SCOPED_TRACE(testing::Message() << "strip " << strips);

    // What a host may ask of the pointer it got.
    void* pointer = xfer.Memory.TheMem;
    ASSERT_NE(pointer, nullptr);
    HGLOBAL block = GlobalHandle(pointer);
    ASSERT_NE(block, nullptr);
    const bool fixed = block == pointer;  // a fixed block is its own handle
    EXPECT_TRUE(fixed || (GlobalFlags(block) & GMEM_LOCKCOUNT) >= 1)
        << "a moveable block with lock count " << (GlobalFlags(block) & GMEM_LOCKCOUNT);

    const uint32_t rows = xfer.Rows, yOffset = xfer.YOffset, perRow = xfer.BytesPerRow;
    ASSERT_EQ(perRow, static_cast<uint32_t>(kPadded));
    const auto* data = static_cast<const uint8_t*>(pointer);
    for (uint32_t r = 0; r < rows; ++r) {
      for (int x = 0; x < kWidth; ++x) {
        ASSERT_EQ(data[r * kPadded + x], Sample(x, static_cast<int>(yOffset + r))) << "row " << yOffset + r;
      }
    }
  }
  ASSERT_EQ(rc, TWRC_XFERDONE);
  TW_PENDINGXFERS pending{};
  ASSERT_EQ(engine.HandleTriplet(nullptr, DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending), TWRC_SUCCESS);
  EXPECT_EQ(engine.transfer.sourceBuffer, nullptr) << "freed once the host ended the transfer";
}

// A stored page is served from memory without waiting for the scan thread; after each
// strip's progress the host's waiting messages are pumped, so that a progress dialog
// (and its Cancel button) stays alive while the host is inside the triplet.
int g_progressPosts = 0;
int g_messagesPumped = 0;

int PostOnProgress(void*, int code, CallbackRecord* record) {
  if (code == tanzelot::event::kProgress && *static_cast<const int*>(record->input) >= 90) {
    PostThreadMessageA(GetCurrentThreadId(), WM_APP, 0, 0);
    ++g_progressPosts;
  }
  return 0;
}

tanzelot::PumpResult CountingPump(void*) {
  MSG msg;
  if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return tanzelot::PumpResult::kNone;
  if (msg.message == WM_APP) ++g_messagesPumped;
  return tanzelot::PumpResult::kHandled;
}

TEST(StoredPageMemoryTransfer, PumpsTheHostsMessagesAfterEachStrip) {
  tanzelot::DeVuvez engine(nullptr);
  int line = 0;
  g_imageFlags = 1;
  g_progressPosts = g_messagesPumped = 0;
  const tanzelot::HostMessagePump previous = tanzelot::CurrentHostMessagePump();
  tanzelot::SetHostMessagePump(CountingPump);
  ASSERT_TRUE(ReadyForTransfer(engine, &line, PostOnProgress));

  uint16_t rc = TWRC_SUCCESS;
  for (int strips = 0; rc == TWRC_SUCCESS && strips < 1000; ++strips) {
    TW_IMAGEMEMXFER xfer{};
    xfer.Memory.Flags = TWMF_DSOWNS | TWMF_POINTER;
    xfer.Memory.Length = 4096;
    rc = engine.HandleTriplet(nullptr, DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &xfer);
    MSG waiting;
    EXPECT_FALSE(PeekMessageA(&waiting, nullptr, WM_APP, WM_APP, PM_REMOVE)) << "strip " << strips << " left a message";
  }
  tanzelot::SetHostMessagePump(previous);
  g_imageFlags = 0;
  EXPECT_EQ(rc, TWRC_XFERDONE);
  EXPECT_GT(g_progressPosts, 1);
  EXPECT_EQ(g_messagesPumped, g_progressPosts);
  TW_PENDINGXFERS pending{};
  EXPECT_EQ(engine.HandleTriplet(nullptr, DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending), TWRC_SUCCESS);
}

}  // namespace
