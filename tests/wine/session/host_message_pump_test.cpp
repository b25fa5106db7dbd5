// The Windows message pump of the scan-thread hand-over: each message goes to the
// engine's event callback first, a consumed one goes no further, a quit message is
// left for the host's own loop, and a line wait keeps the host's window served.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <thread>
#include <vector>

#include "common/twain/twain_types.h"
#include "scanner/tanzelot/engine/session/default_scan_callback.h"
#include "scanner/tanzelot/engine/session/host_message_pump_win.h"
#include "scanner/tanzelot/engine/session/scan_session.h"
#include "scanner/tanzelot/engine/twain/facade.h"
#include "tests/native/session/session_test_support.h"

namespace tanzelot::test {
namespace {

// Checks the order in which a pumped message passes the engine's callback and the host's window.
// Messages are posted to a message-only window on the test's thread; RecordingEvents notes what
// the engine was offered and answers whether it keeps it, and RecordingProc notes what was
// dispatched. The first two tests call PumpOneHostMessage directly, while the last installs the
// pump and lets WaitScanLine run it. The records are globals because both callbacks are plain
// functions, so SetUp resets them.
constexpr UINT kPlain = WM_USER + 1;
constexpr UINT kConsumed = WM_USER + 2;  // the source keeps it
constexpr int32_t kWidth = 8;
constexpr int32_t kLines = 3;

// What reached the window and what the engine's event callback was offered. Only the
// test's thread writes; the helper thread reads through the atomics.
std::vector<UINT> g_dispatched;
std::vector<UINT> g_offered;
std::atomic<bool> g_plainDispatched{false};
std::atomic<bool> g_consumedOffered{false};
bool g_recordWellFormed = true;

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages below WM_USER, such as those sent while the window is created, are left out of the
  // record.
  if (message >= WM_USER) {
    g_dispatched.push_back(message);
    if (message == kPlain) g_plainDispatched = true;
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

int RecordingEvents(void*, int code, CallbackRecord* record) {
  if (code != event::kMessage) return 3;
  auto* ev = static_cast<twain::TW_EVENT*>(record->data);
  // The answer is written through output as an int, so the pointer and the size are checked before
  // that write.
  if (ev == nullptr || ev->pEvent == nullptr || record->output == nullptr ||
      record->outputSize != static_cast<int>(sizeof(int))) {
    g_recordWellFormed = false;
    return 2;
  }
  const MSG* msg = static_cast<const MSG*>(ev->pEvent);
  g_offered.push_back(msg->message);
  // The answer 1 keeps the message from being dispatched, and 0 lets it go on to the window.
  const bool keep = msg->message == kConsumed;
  if (keep) g_consumedOffered = true;
  *static_cast<int*>(record->output) = keep ? 1 : 0;
  return 0;
}

class HostMessagePump : public testing::Test {
 protected:
  void SetUp() override {
    g_dispatched.clear();
    g_offered.clear();
    g_plainDispatched = false;
    g_consumedOffered = false;
    g_recordWellFormed = true;
    WNDCLASSA cls{};
    cls.lpfnWndProc = &RecordingProc;
    cls.hInstance = GetModuleHandleA(nullptr);
    cls.lpszClassName = "HandOverPumpTest";
    // The class stays registered after the first test, so later calls in the same process fail and
    // the existing class is used. The window check below is what counts.
    RegisterClassA(&cls);
    window = CreateWindowExA(0, cls.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, cls.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    EngineSetup setup;
    setup.eventCallback = &RecordingEvents;
    setup.scanCallback = &DefaultScanCallback;
    ASSERT_EQ(facade.CreateEngine(setup), 0);
    engine = facade.engine();
    MSG leftover;
    // Empties the thread's queue, so that the tests can expect exactly their own messages and then
    // kNone.
    while (PeekMessageA(&leftover, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
  void TearDown() override {
    // The pump is set for the whole process, so it is removed for every test, and before the
    // engine it is used with is deleted.
    SetHostMessagePump(nullptr);
    facade.DeleteEngine();
    if (window != nullptr) DestroyWindow(window);
    MSG leftover;
    while (PeekMessageA(&leftover, nullptr, 0, 0, PM_REMOVE)) {
    }
  }

  HWND window = nullptr;
  DeVuvezDS facade;
  DeVuvez* engine = nullptr;
};

TEST_F(HostMessagePump, OffersEachMessageToTheEngineFirst) {
  ASSERT_TRUE(PostMessageA(window, kPlain, 0, 0));
  ASSERT_TRUE(PostMessageA(window, kConsumed, 0, 0));
  EXPECT_EQ(PumpOneHostMessage(engine), PumpResult::kHandled);
  // A consumed message also counts as handled: the result says that one was taken from the queue,
  // not that the window received it.
  EXPECT_EQ(PumpOneHostMessage(engine), PumpResult::kHandled);
  EXPECT_EQ(PumpOneHostMessage(engine), PumpResult::kNone);  // the queue is empty
  EXPECT_EQ(g_offered, (std::vector<UINT>{kPlain, kConsumed}));
  EXPECT_EQ(g_dispatched, std::vector<UINT>{kPlain});
  EXPECT_TRUE(g_recordWellFormed);

  // Without an engine every message is dispatched.
  ASSERT_TRUE(PostMessageA(window, kConsumed, 0, 0));
  EXPECT_EQ(PumpOneHostMessage(nullptr), PumpResult::kHandled);
  EXPECT_EQ(g_dispatched, (std::vector<UINT>{kPlain, kConsumed}));
  EXPECT_EQ(g_offered.size(), 2u);
}

TEST_F(HostMessagePump, LeavesAQuitMessageForTheHostsLoop) {
  PostQuitMessage(7);
  EXPECT_EQ(PumpOneHostMessage(engine), PumpResult::kQuit);
  MSG msg;
  // The quit message must still be in the queue with its exit code 7, or the host's own loop would
  // never end.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 7u);
  EXPECT_TRUE(g_offered.empty());
}

TEST_F(HostMessagePump, ALineWaitKeepsTheHostsWindowServed) {
  InstallWindowsMessagePump();
  ScriptedScanner scanner(kWidth, kLines);
  ScanSession session;
  session.scanner = &scanner;
  ScanThreadControl control;  // goes before the session it works on
  // Armed before the scan thread starts, or the first line could be read before the gate closes.
  scanner.readGate.Arm();      // the first line waits for the messages
  const ScanParameters page = ColourPage(kWidth, kLines);
  ASSERT_EQ(control.StartScanThread(engine, &session, page), 0);
  ASSERT_EQ(control.RequestScanPage(page), 0);
  // This thread goes straight on into WaitScanLine, so only the pump inside that wait can deliver
  // the two messages.
  ASSERT_TRUE(PostMessageA(window, kPlain, 0, 0));
  ASSERT_TRUE(PostMessageA(window, kConsumed, 0, 0));
  std::thread helper([&] {
    // The gate opens only after both messages have come through. A wait that did not pump would
    // leave both flags false.
    Eventually([&] { return g_plainDispatched.load() && g_consumedOffered.load(); });
    scanner.readGate.Release();
  });
  // Three bytes for each pixel, so 8 pixels make a line of 24 bytes.
  uint8_t line[kWidth * 3];
  EXPECT_EQ(control.WaitScanLine(line, sizeof(line)), 0);
  helper.join();
  EXPECT_EQ(std::vector<uint8_t>(line, line + sizeof(line)), ScriptedLine(kWidth, 0, 1));
  EXPECT_EQ(g_dispatched, std::vector<UINT>{kPlain});
  EXPECT_EQ(g_offered, (std::vector<UINT>{kPlain, kConsumed}));
  // Only one of the three lines has been fetched; ending the page and stopping the thread must
  // succeed all the same.
  EXPECT_EQ(control.EndScanPage(0), 0);
  EXPECT_EQ(control.StopScanThread(), 0);
}

}  // namespace
}  // namespace tanzelot::test
