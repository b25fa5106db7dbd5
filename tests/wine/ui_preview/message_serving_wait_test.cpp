// The dialog's thread waits for the re-processing worker while the worker repaints one
// of its windows (InvalidateRect + UpdateWindow from the worker's thread, which sends
// WM_PAINT to the window's thread and waits for it). The wait must serve that message,
// or both threads wait for each other for ever.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "scanner/tanzelot/ui/preview/message_serving_wait_win.h"
#include "scanner/tanzelot/ui/preview/reprocess_worker.h"
#include "testbed/winetest/watchdog_win.h"

namespace {

using tanzelot::ui::MessageServingWait;
using tanzelot::ui::ReprocessWorker;

std::atomic<int> g_paints{0};

LRESULT CALLBACK PaneProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    BeginPaint(hwnd, &ps);
    EndPaint(hwnd, &ps);
    ++g_paints;
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// A pass that repaints the pane from the worker's thread, as a pass that recreates the
// display bitmap repaints the whole preview pane.
class RepaintingPass final : public tanzelot::ui::ReprocessPass {
 public:
  explicit RepaintingPass(HWND pane) : pane_(pane) {}
  void TakeParametersLocked() override {}
  int Run(const std::function<bool()>& stillWanted) override {
    if (!stillWanted()) return 11;
    InvalidateRect(pane_, nullptr, FALSE);
    UpdateWindow(pane_);
    return 0;
  }

 private:
  HWND pane_;
};

class PostingWindow final : public tanzelot::ui::ReprocessWindow {
 public:
  void PassCompleted(int) override { ++completed; }
  std::atomic<int> completed{0};
};

using testbed::Watchdog;

TEST(MessageServingWait, ServesTheWorkersRepaintsWhileWaiting) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = PaneProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "TanzPreviewPaneStandIn";
  ASSERT_NE(RegisterClassA(&wc), 0);
  // Shown without taking the activation: dialog tests of other processes that run beside
  // this one depend on their keyboard focus.
  HWND pane = CreateWindowExA(WS_EX_NOACTIVATE, wc.lpszClassName, "pane", WS_OVERLAPPEDWINDOW, 0, 0, 200, 150,
                              nullptr, nullptr, wc.hInstance, nullptr);
  ASSERT_NE(pane, nullptr);
  ShowWindow(pane, SW_SHOWNOACTIVATE);
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  ValidateRect(pane, nullptr);

  MessageServingWait wait;
  ASSERT_TRUE(wait.Valid());
  RepaintingPass pass(pane);
  PostingWindow window;
  ReprocessWorker worker([] { return static_cast<uint32_t>(GetTickCount()); }, pass, window, wait);
  ASSERT_EQ(worker.Start(), 0);
  const int paintsBefore = g_paints;
  constexpr int kCycles = 200;
  {
    Watchdog watchdog(60000);
    for (int cycle = 0; cycle < kCycles; ++cycle) {
      worker.Request(0, nullptr);
      worker.WaitForEvent();
    }
    // Stop while a pass is under way also serves its repaint.
    worker.Request(0, nullptr);
    worker.Stop();
  }
  EXPECT_GE(g_paints - paintsBefore, kCycles);
  EXPECT_GE(window.completed, kCycles);
  EXPECT_FALSE(worker.Running());
  DestroyWindow(pane);
}

}  // namespace
