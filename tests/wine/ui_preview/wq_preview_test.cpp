// WqPreview in this process against the simulated device behind its pipe, with a
// stand-in for the main dialog (a pane window shown without taking the activation), the
// real progress dialog worked by the UI driver, and the session's real stages.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "scanner/tanzelot/engine/device/device_test_seams_win.h"
#include "scanner/tanzelot/engine/device/wq_scanner_custom.h"
#include "scanner/tanzelot/engine/session/scan_session.h"
#include "scanner/tanzelot/engine/settings/settings_routines.h"
#include "scanner/tanzelot/engine/strings/string_table.h"
#include "scanner/tanzelot/engine/twain/scanner_access_lock.h"
#include "scanner/tanzelot/ui/pane/wq_pane_preview_win.h"
#include "scanner/tanzelot/ui/preview/wq_preview_win.h"
#include "scanner/tanzelot/ui/progress/dlg_ui_progress_win.h"
#include "testbed/resources/testing/stand_in_files.h"
#include "testbed/resources/testing/stand_in_resources_suite.h"
#include "testbed/uidriver/ui_driver_win.h"
#include "tests/native/engine/allocation_failure_seam.h"
#include "tests/native/settings/memory_settings.h"
#include "tests/wine/device/device_wine_support.h"
#include "tests/wine/device/pipe_device.h"
#include "tests/wine/device/still_image_fixture.h"
#include "testbed/winetest/watchdog_win.h"

namespace tanzelot {
namespace {

using testbed::UiDriver;
using testbed::UiThreadWatch;

constexpr const char* kModel0 = "NORVEL TASCOMI ts7310MF Scanner";
constexpr uint32_t kUnread = 0xF8F8F8;

std::string g_pipe;
std::string MapToPipe(const char*) { return g_pipe; }

using testbed::Watchdog;

// The main dialog's stand-in: a pane whose paint reads the display bitmap under the
// preview's lock, as the real pane does.
class StandInView final : public PreviewMainView {
 public:
  StandInView() {
    static const ATOM registered = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = &PaneProc;
      wc.hInstance = GetModuleHandleA(nullptr);
      wc.lpszClassName = "TanzWqPreviewPane";
      return RegisterClassA(&wc);
    }();
    (void)registered;
    window_ = CreateWindowExA(WS_EX_NOACTIVATE, "TanzWqPreviewPane", "pane", WS_POPUP, 40, 30, kPaneWidth,
                              kPaneHeight, nullptr, nullptr, GetModuleHandleA(nullptr), this);
    SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ShowWindow(window_, SW_SHOWNOACTIVATE);
  }
  ~StandInView() override { DestroyWindow(window_); }

  HWND Window() override { return window_; }
  RECT ImageRect() override { return RECT{12, 12, kPaneWidth - 12, kPaneHeight - 12}; }
  RECT PreviewPaneRect() override { return RECT{0, 0, kPaneWidth, kPaneHeight}; }
  CropRect GetCropRect() override { return crop; }
  void SetCropRect(const CropRect& rect) override { crop = rect; }
  HWND HistogramParent() override { return nullptr; }

  static constexpr int kPaneWidth = 224;
  static constexpr int kPaneHeight = 324;
  CropRect crop;
  WqPreview* preview = nullptr;
  CMyDibSection2* display = nullptr;
  std::atomic<int> paints{0};
  std::function<void()> onSent;  // WM_APP, sent by a test's helper thread

 private:
  static LRESULT CALLBACK PaneProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<StandInView*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (msg == WM_APP && self != nullptr) {
      if (self->onSent) self->onSent();
      return 0;
    }
    if (msg == WM_PAINT && self != nullptr) {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (self->preview != nullptr && self->display != nullptr) {
        auto lock = self->preview->LockBitmaps();
        if (self->display->pixels() != nullptr) {
          self->display->Draw(dc, self->display->width(), self->display->height(), self->display->width(),
                              self->display->height());
        }
      }
      EndPaint(hwnd, &ps);
      ++self->paints;
      return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }

  HWND window_ = nullptr;
};

class StandInProgressSite final : public ProgressDialogSite {
 public:
  HWND MainWindow() override { return main; }
  void InvalidatePreviewImage() override {}
  HWND CentreReference() override { return main; }
  double Scale() override {
    // Runs while the dialog is being made, before its scan thread starts.
    if (creationDelayMs != 0) Sleep(creationDelayMs);
    return 1.0;
  }
  void StoreWindowPosition(const char* text) override { stored.push_back(text); }

  HWND main = nullptr;
  DWORD creationDelayMs = 0;
  std::vector<std::string> stored;
};

uint32_t PixelAt(const CMyDibSection2& dib, int x, int y) {
  const uint8_t* p = dib.LineAddress(y, x);
  return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
}

bool LineIs(const CMyDibSection2& dib, int y, uint32_t value) {
  for (int x = 0; x < dib.width(); ++x) {
    if (PixelAt(dib, x, y) != value) return false;
  }
  return true;
}

// The bytes of every line of a 24-bit bitmap, top line first.
std::vector<uint8_t> ImageBytes(const CMyDibSection2& dib) {
  std::vector<uint8_t> bytes;
  for (int y = 0; y < dib.height(); ++y) {
    const uint8_t* line = dib.LineAddress(y, 0);
    bytes.insert(bytes.end(), line, line + static_cast<size_t>(dib.width()) * 3);
  }
  return bytes;
}

// The display line expected from a line of the preview image, written out pixel by pixel.
void ExpectDisplayShowsImage(const CMyDibSection2& image, const CMyDibSection2& display, bool mirror) {
  ASSERT_EQ(display.width(), image.width());
  ASSERT_EQ(display.height(), image.height());
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const uint8_t* in = image.LineAddress(y, mirror ? image.width() - 1 - x : x);
      const uint8_t* out = display.LineAddress(y, x);
      if (out[0] != in[2] || out[1] != in[1] || out[2] != in[0]) {
        FAIL() << "display pixel " << x << "," << y;
      }
    }
  }
}

class WqPreviewTest : public testbed::StandInResourcesSuite {
 public:  // the case tables' functions reach in
  static void SetUpTestSuite() {
    devwine::UseShortTimings();
    devwine::ServeFirstModel();
    SetUsbPathMapperForTests(&MapToPipe);
    StandInResourcesSuite::SetUpTestSuite();
  }
  static void TearDownTestSuite() {
    SetUsbPathMapperForTests(nullptr);
    StandInResourcesSuite::TearDownTestSuite();
  }

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ExpectResourcesLoaded());
    progress_.SetResourceModule(resources_);
    site_.main = view_.Window();
    view_.preview = &preview_;
    view_.display = &display_;
    session_.dumpOn = false;
    ASSERT_EQ(ResetSettings(settings_, true), 0);
    settings_.WriteDword("ColorMode", 24);  // colour: the pattern reads differently mirrored
    PreviewLinks links;
    links.view = &view_;
    links.display = &display_;
    links.progress = &progress_;
    links.settings = &settings_;
    links.session = [this]() -> ScanSession* {
      if (GetCurrentThreadId() != testThread_ && passFailAt_ >= 0) {
        // A pass asks first: whether the pass before ran out as armed, and the arming of
        // this one.
        passFired_ = allocfail::Fired();
        allocfail::FailNth(passFailAt_);
      }
      if (GetCurrentThreadId() != testThread_ && passStarted_) SetEvent(passStarted_.get());
      if (GetCurrentThreadId() != testThread_ && holdNextPass_.exchange(false)) {
        WaitForSingleObject(passReleased_.get(), testbed::kUiStepTimeoutMs);
      }
      return scannerOpen_ ? &session_ : nullptr;
    };
    links.startThread = [this](LPTHREAD_START_ROUTINE start, void* argument) -> HANDLE {
      if (threadRefused_) return nullptr;
      if (scanThreadFailAt_ == 0) return CreateThread(nullptr, 0, start, argument, 0, nullptr);
      armedThread_ = ArmedThread{start, argument, scanThreadFailAt_, false};
      return CreateThread(nullptr, 0, &WqPreviewTest::ArmedThreadMain, &armedThread_, 0, nullptr);
    };
    preview_.Connect(links);
  }
  void TearDown() override {
    preview_.StopReprocessThread();
    if (scannerOpen_) scanner_.CloseScanner();
  }

  // Starts a simulated device with `arguments` and opens the scanner on it.
  void OpenDevice(const std::vector<std::string>& arguments) {
    std::vector<std::string> all{"--type 240", "--time-limit 60"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    device_ = std::make_unique<devwine::PipeDevice>(all);
    ASSERT_TRUE(device_->ok());
    g_pipe = device_->pipeName();
    std::vector<std::string> paths;
    ASSERT_EQ(fixture_.AddDevice(kModel0, 1, &paths), "");
    ScannerDeviceEntry entry{};
    int size = 332;
    ASSERT_EQ(scanner_.EnumDevices(240, &entry, &size), 0);
    ASSERT_EQ(scanner_.OpenScanner(&entry), 0);
    session_.scanner = &scanner_;
    session_.deviceId = 240;
    scannerOpen_ = true;
  }

  // The preview scan with the user's steps on the progress dialog from another thread.
  int Scan(int mode, const std::function<void(UiDriver&)>& user = nullptr) {
    UiThreadWatch watch;
    std::thread driver([&] {
      HWND window = watch.WaitForDialog(testbed::kUiStepTimeoutMs);
      if (window == nullptr) return;
      dialogRect_ = RECT{};
      GetWindowRect(window, &dialogRect_);
      UiDriver driven(window, &watch);
      if (user) user(driven);
    });
    const int status = preview_.RunPreviewScan(mode);
    driver.join();
    return status;
  }

  void PumpPaints() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }

  DWORD testThread_ = GetCurrentThreadId();
  MemorySettings settings_;
  StandInView view_;
  StandInProgressSite site_;
  CDlgUiProgress progress_{site_};
  CMyDibSection2 display_;
  devwine::StillImageFixture fixture_;
  std::unique_ptr<devwine::PipeDevice> device_;
  WqScanner_Custom scanner_{&TheDeviceSite()};
  ScanSession session_;
  bool scannerOpen_ = false;
  std::atomic<bool> threadRefused_{false};
  // The preview scan thread with the allocation-failure seam armed on it: its n-th
  // allocation fails (0: not armed).
  struct ArmedThread {
    LPTHREAD_START_ROUTINE start;
    void* argument;
    long failAt;
    bool fired;  // written by the thread before it ends
  };
  static DWORD WINAPI ArmedThreadMain(void* data) {
    auto* armed = static_cast<ArmedThread*>(data);
    allocfail::FailNth(armed->failAt);
    const DWORD result = armed->start(armed->argument);
    armed->fired = allocfail::Fired();
    allocfail::FailNth(0);
    return result;
  }
  long scanThreadFailAt_ = 0;
  ArmedThread armedThread_{};
  // Likewise the n-th allocation of a re-processing pass (-1: the seam is left alone).
  std::atomic<long> passFailAt_{-1};
  std::atomic<bool> passFired_{false};
  tanz::UniqueKernelHandle passStarted_;
  std::atomic<bool> holdNextPass_{false};  // the next pass waits for passReleased_
  tanz::UniqueKernelHandle passReleased_;
  RECT dialogRect_{};
  WqPreview preview_;  // last: its worker stops before what it uses goes
};

// The user cancels once half of the lines are in. The scan thread stores each line under
// the preview's lock: holding it stops the scan at a known line while Cancel is pressed.
TEST_F(WqPreviewTest, CancelAtHalfKeepsTheLinesReadAndThePreview) {
  OpenDevice({});
  ScannerHolder holderMidPage = ScannerHolder::kNone;
  const int status = Scan(WqPreview::kPreviewMode, [&](UiDriver& user) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < testbed::kUiStepTimeoutMs) {
      auto lock = preview_.LockBitmaps();
      const int lines = preview_.height();
      if (lines > 0 && !LineIs(preview_, lines / 2, kUnread)) {
        holderMidPage = TheScannerAccess().holder();
        user.Click(progress_ids::kCancel);
        break;
      }
      lock.unlock();
      SwitchToThread();  // lets the scan thread have the lock for its next line
    }
    user.SavePicture("WqPreviewTest", "cancel-at-half");
  });
  EXPECT_EQ(status, 11);
  // The scanner was the preview's for the page, and is free again after it.
  EXPECT_EQ(holderMidPage, ScannerHolder::kPreview);
  EXPECT_EQ(TheScannerAccess().holder(), ScannerHolder::kNone);
  EXPECT_TRUE(preview_.previewPresent());
  ASSERT_GT(preview_.height(), 10);
  EXPECT_FALSE(LineIs(preview_, 0, kUnread)) << "the first line was read";
  EXPECT_TRUE(LineIs(preview_, preview_.height() - 1, kUnread)) << "the last line was not";
  int read = 0;
  while (read < preview_.height() && !LineIs(preview_, read, kUnread)) ++read;
  std::printf("%d of %d lines read before the cancel\n", read, preview_.height());
  EXPECT_GT(read, preview_.height() / 2);
  for (int y = read; y < preview_.height(); ++y) {
    ASSERT_TRUE(LineIs(preview_, y, kUnread)) << y;
  }
  ExpectDisplayShowsImage(preview_, display_, false);
  EXPECT_EQ(progress_.GetSafeHwnd(), nullptr);
}

// The preview pane's view of a scanned preview: the colour before the adjustments is the
// session's own preview pixel, read through its pixel service; pixels outside that image
// and a closed session give nothing.
TEST_F(WqPreviewTest, PanePreviewReadsTheSessionsPixelsAndContentBox) {
  OpenDevice({});
  ASSERT_EQ(Scan(WqPreview::kPreviewMode), 0);
  WqPanePreview pane(&preview_, &display_, [this] { return scannerOpen_ ? &session_ : nullptr; });
  ASSERT_TRUE(pane.Present());
  const PreviewImage& stored = session_.preview.image;
  ASSERT_GT(stored.width, 2);
  ASSERT_GT(stored.height, 2);
  std::vector<uint8_t> row(static_cast<size_t>(stored.stride));
  const POINT pixels[] = {{0, 0}, {stored.width / 2, stored.height / 3}, {stored.width - 1, stored.height - 1}};
  for (const POINT& p : pixels) {
    SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
    ASSERT_EQ(PreviewLineOut(&session_, p.y, row.data()), 0);
    int32_t rgb[3] = {-1, -1, -1};
    ASSERT_TRUE(pane.ColourBefore(p.x, p.y, rgb));
    for (int c = 0; c < 3; ++c) EXPECT_EQ(rgb[c], row[static_cast<size_t>(p.x) * 3 + c]) << c;
  }
  int32_t rgb[3] = {};
  EXPECT_FALSE(pane.ColourBefore(stored.width, 0, rgb));
  EXPECT_FALSE(pane.ColourBefore(0, stored.height, rgb));
  ContentBox box{-1, -1, -1, -1};
  ASSERT_TRUE(pane.FindContentBox(&box));
  EXPECT_GE(box.left, 0);
  EXPECT_GE(box.top, 0);
  EXPECT_LT(box.left, box.right);
  EXPECT_LT(box.top, box.bottom);
  EXPECT_LE(box.right, stored.width);
  EXPECT_LE(box.bottom, stored.height);

  WqPanePreview closed(&preview_, &display_, [] { return static_cast<ScanSession*>(nullptr); });
  EXPECT_FALSE(closed.ColourBefore(0, 0, rgb));
  EXPECT_FALSE(closed.FindContentBox(&box));
}

TEST_F(WqPreviewTest, MirrorFlipsTheDisplayButNotTheImage) {
  OpenDevice({});
  std::vector<uint8_t> unmirrored;
  for (int mirror : {0, 1}) {
    SCOPED_TRACE(mirror);
    settings_.WriteDword("ImageMirror", mirror);
    ASSERT_EQ(Scan(WqPreview::kPreviewMode), 0);
    ASSERT_TRUE(preview_.previewPresent());
    EXPECT_FALSE(LineIs(preview_, preview_.height() - 1, kUnread));
    ExpectDisplayShowsImage(preview_, display_, mirror == 1);
    const std::vector<uint8_t> image = ImageBytes(preview_);
    if (mirror == 0) {
      unmirrored = image;
      // Not the same both ways round, so that a mirrored image would show.
      std::vector<uint8_t> flipped(preview_.width() * 3);
      const uint8_t* line = preview_.LineAddress(0, 0);
      for (int x = 0; x < preview_.width(); ++x) std::copy_n(line + 3 * (preview_.width() - 1 - x), 3, &flipped[3 * x]);
      ASSERT_FALSE(std::equal(flipped.begin(), flipped.end(), line));
    } else {
      EXPECT_TRUE(image == unmirrored) << "the preview image keeps the scan orientation";
    }
    // The re-processing requested after the scan mirrors the display too.
    ASSERT_EQ(preview_.StartReprocessThread(), 0);
    ASSERT_EQ(preview_.RequestReprocess(0), 0);
    preview_.WaitForReprocess();
    ExpectDisplayShowsImage(preview_, display_, mirror == 1);
    preview_.StopReprocessThread();
  }
}

// The dialog comes up late and the device refuses the page: the thread has the dialog's
// window all the same, and the dialog ends with it.
TEST_F(WqPreviewTest, DialogEndsAfterALateDialogAndARefusedPage) {
  // The status block after the opening's says the cover is open: the page is refused.
  OpenDevice({"--fault statusblock@2+=cover"});
  site_.creationDelayMs = 500;
  int status = -1;
  const DWORD took = devwine::Timed([&] {
    Watchdog watchdog(30000);
    status = Scan(WqPreview::kPreviewMode);
  });
  std::printf("refused page: status %d after %lu ms\n", status, took);
  EXPECT_EQ(status, 17);
  EXPECT_LT(took, testbed::kUiStepTimeoutMs) << "the dialog waited for its step time-out";
  EXPECT_EQ(progress_.GetSafeHwnd(), nullptr);
  EXPECT_FALSE(preview_.previewPresent());
  EXPECT_TRUE(LineIs(preview_, 0, kUnread));
}

// The preview scan thread runs out of memory at each of its allocations in turn: each
// scan ends with a status, never the host's process; the progress dialog ends with it,
// the scanner is free and no stage or page is left on the session. A preview then scans
// as before.
TEST_F(WqPreviewTest, AScanThreadOutOfMemoryEndsItsScanNotTheProcess) {
  OpenDevice({});
  constexpr long kMostAllocations = 400;  // a preview scan thread makes a few dozen
  int failedScans = 0;
  long n = 1;
  Watchdog watchdog(240000);
  for (; n <= kMostAllocations; ++n) {
    SCOPED_TRACE(n);
    scanThreadFailAt_ = n;
    const int status = Scan(WqPreview::kPreviewMode);
    if (!armedThread_.fired) break;  // the thread made fewer allocations: all were failed
    if (status != 0) ++failedScans;
    EXPECT_EQ(progress_.GetSafeHwnd(), nullptr);
    EXPECT_EQ(TheScannerAccess().holder(), ScannerHolder::kNone);
    EXPECT_EQ(session_.stage, nullptr);
    EXPECT_FALSE(session_.pageOpen);
  }
  std::printf("each of %ld allocations of the preview scan thread failed in turn: %d scans failed\n", n - 1,
              failedScans);
  EXPECT_LE(n, kMostAllocations);
  EXPECT_GT(failedScans, 0);
  scanThreadFailAt_ = 0;
  EXPECT_EQ(Scan(WqPreview::kPreviewMode), 0);
  EXPECT_FALSE(LineIs(preview_, preview_.height() - 1, kUnread));
}

// A re-processing pass runs out of memory at each of its allocations in turn: the worker
// still sets its event, no stage is left on the session, and the next pass makes the
// whole picture.
TEST_F(WqPreviewTest, APassOutOfMemoryFailsThatPassAndTheWorkerGoesOn) {
  OpenDevice({});
  ASSERT_EQ(Scan(WqPreview::kPreviewMode), 0);
  ASSERT_EQ(preview_.StartReprocessThread(), 0);
  preview_.RequestReprocess(0);
  preview_.WaitForReprocess();
  const std::vector<uint8_t> whole = ImageBytes(preview_);
  constexpr long kMostAllocations = 400;
  long n = 1;
  Watchdog watchdog(120000);
  for (; n <= kMostAllocations; ++n) {
    SCOPED_TRACE(n);
    passFailAt_ = n;
    ASSERT_EQ(preview_.RequestReprocess(0), 0);
    preview_.WaitForReprocess();
    EXPECT_EQ(session_.stage, nullptr);
    EXPECT_TRUE(preview_.reprocessRunning());
    passFailAt_ = 0;
    ASSERT_EQ(preview_.RequestReprocess(0), 0);
    preview_.WaitForReprocess();
    EXPECT_TRUE(ImageBytes(preview_) == whole) << "the pass after the failed one";
    if (!passFired_) break;  // the pass made fewer allocations: all were failed
  }
  std::printf("each of %ld allocations of a re-processing pass failed in turn\n", n - 1);
  EXPECT_LE(n, kMostAllocations);
  EXPECT_GT(n, 1);
  passFailAt_ = -1;
}

TEST_F(WqPreviewTest, AScanThreadThatCannotStartIsReported) {
  OpenDevice({});
  threadRefused_ = true;
  EXPECT_EQ(Scan(WqPreview::kPreviewMode), 3);
  EXPECT_FALSE(preview_.previewPresent());
  ASSERT_GT(preview_.height(), 0);
  EXPECT_TRUE(LineIs(preview_, 0, kUnread));
  EXPECT_TRUE(LineIs(display_, display_.height() - 1, kUnread));
}

// Repaints read the display bitmap under the preview's lock while the worker writes it;
// the dialog's waits serve them; a stop in the middle of a pass ends the worker.
TEST_F(WqPreviewTest, RequestWaitCyclesWithRepaintsAndAStopMidPass) {
  OpenDevice({});
  ASSERT_EQ(Scan(WqPreview::kPreviewMode), 0);
  ASSERT_EQ(preview_.StartReprocessThread(), 0);
  PumpPaints();
  const int paintsBefore = view_.paints;
  constexpr int kCycles = 200;
  {
    Watchdog watchdog(60000);
    for (int cycle = 0; cycle < kCycles; ++cycle) {
      ASSERT_EQ(preview_.RequestReprocess(0), 0);
      preview_.WaitForReprocess();
      PumpPaints();
    }
    passStarted_.reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    ASSERT_EQ(preview_.RequestReprocess(0), 0);
    ASSERT_EQ(WaitForSingleObject(passStarted_.get(), testbed::kUiStepTimeoutMs), WAIT_OBJECT_0);
    preview_.StopReprocessThread();
  }
  PumpPaints();
  // Invalidations that meet before a pump make one paint: at least one per two cycles.
  EXPECT_GE(view_.paints - paintsBefore, kCycles / 2);
  // The stopped pass left the last complete pass's lines or its own, each whole.
  for (int y = 0; y < preview_.height(); ++y) ASSERT_FALSE(LineIs(preview_, y, kUnread)) << y;
}

// Before the dialog remakes or forgets the bitmaps it parks the worker and waits until a
// running pass has left them. The pass is held at its start; a helper thread sends the
// dialog's thread a message, which its wait serves: by then the dialog must not have
// gone on.
TEST_F(WqPreviewTest, ParkingWaitsForTheRunningPass) {
  const struct {
    const char* action;
    void (*run)(WqPreviewTest& test);
  } actions[] = {
      {"preview scan", [](WqPreviewTest& t) { EXPECT_EQ(t.Scan(WqPreview::kPreviewMode), 0); }},
      {"forget (Clear, window start)", [](WqPreviewTest& t) { t.preview_.ForgetPreview(); }},
      {"park (Scan, Zoom, Zoom undo)", [](WqPreviewTest& t) { t.preview_.ParkWorker(); }},
      {"hold (a transfer's start)", [](WqPreviewTest& t) { t.preview_.HoldWorker(); }},
  };
  OpenDevice({});
  for (const auto& action : actions) {
    SCOPED_TRACE(action.action);
    ASSERT_EQ(Scan(WqPreview::kPreviewMode), 0);
    ASSERT_EQ(preview_.StartReprocessThread(), 0);
    passStarted_.reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    passReleased_.reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    holdNextPass_ = true;
    std::atomic<bool> actionDone{false};
    bool wentOnDuringThePass = true;
    view_.onSent = [&] { wentOnDuringThePass = actionDone || LineIs(display_, 0, kUnread); };
    ASSERT_EQ(preview_.RequestReprocess(0), 0);
    ASSERT_EQ(WaitForSingleObject(passStarted_.get(), testbed::kUiStepTimeoutMs), WAIT_OBJECT_0);
    std::thread helper([&] {
      DWORD_PTR answer = 0;
      SendMessageTimeoutA(view_.Window(), WM_APP, 0, 0, SMTO_NORMAL, testbed::kUiStepTimeoutMs, &answer);
      SetEvent(passReleased_.get());
    });
    {
      Watchdog watchdog(30000);
      action.run(*this);
      actionDone = true;
      PumpPaints();  // a message not served yet is served here
      helper.join();
    }
    EXPECT_FALSE(wentOnDuringThePass);
    view_.onSent = nullptr;
    preview_.StopReprocessThread();
    passStarted_.reset();
  }
}

// From a transfer's start until the host ends it, a request only stores its parameters;
// the end of the hold brings the pass asked for meanwhile. A hold with nothing asked for
// brings none.
TEST_F(WqPreviewTest, AHeldWorkerRunsNoPassUntilReleased) {
  OpenDevice({});
  ASSERT_EQ(Scan(WqPreview::kPreviewMode), 0);
  ASSERT_EQ(preview_.StartReprocessThread(), 0);
  ASSERT_EQ(preview_.RequestReprocess(0), 0);
  preview_.WaitForReprocess();
  passStarted_.reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  const std::vector<uint8_t> before = ImageBytes(preview_);

  preview_.HoldWorker();
  settings_.WriteDword("AdjustMode", 1);  // manual: the brightness counts
  settings_.WriteDword("AdjustBrightness", 60);
  ASSERT_EQ(preview_.RequestReprocess(0), 0);
  preview_.WaitForReprocess();  // at once: nothing runs before the hold ends
  EXPECT_EQ(WaitForSingleObject(passStarted_.get(), 500), static_cast<DWORD>(WAIT_TIMEOUT)) << "a pass ran held";
  EXPECT_TRUE(ImageBytes(preview_) == before);
  preview_.ReleaseWorker();
  ASSERT_EQ(WaitForSingleObject(passStarted_.get(), testbed::kUiStepTimeoutMs), WAIT_OBJECT_0);
  preview_.WaitForReprocess();
  EXPECT_FALSE(ImageBytes(preview_) == before) << "the brightness asked for during the hold";

  ResetEvent(passStarted_.get());
  preview_.HoldWorker();
  preview_.ReleaseWorker();
  EXPECT_EQ(WaitForSingleObject(passStarted_.get(), 500), static_cast<DWORD>(WAIT_TIMEOUT)) << "nothing was owed";
  passStarted_.reset();
}

TEST_F(WqPreviewTest, ColourReverseReversesTheBarsAndSwapsTheMarks) {
  OpenDevice({});
  ASSERT_EQ(Scan(WqPreview::kPreviewMode), 0);
  settings_.WriteDword("AdjustColorReverse", 0);
  preview_.UpdateHistogramDisplay();
  const std::vector<uint8_t> bars(preview_.histogramBars(), preview_.histogramBars() + 256);
  const int black = preview_.displayBlack(), white = preview_.displayWhite(), gamma = preview_.displayGamma();
  std::printf("marks %d %d %d\n", black, white, gamma);
  ASSERT_FALSE(std::equal(bars.begin(), bars.end(), bars.rbegin())) << "bars that read the same both ways";
  ASSERT_NE(black, 255 - white);

  settings_.WriteDword("AdjustColorReverse", 1);
  preview_.UpdateHistogramDisplay();
  const std::vector<uint8_t> reversed(preview_.histogramBars(), preview_.histogramBars() + 256);
  EXPECT_TRUE(std::equal(reversed.begin(), reversed.end(), bars.rbegin()));
  EXPECT_EQ(preview_.displayBlack(), 255 - white);
  EXPECT_EQ(preview_.displayWhite(), 255 - black);
  EXPECT_EQ(preview_.displayGamma(), gamma);
}

TEST_F(WqPreviewTest, ProgressDialogPositionIsStoredAsItsOffset) {
  OpenDevice({});
  ASSERT_EQ(Scan(WqPreview::kPreviewMode, [](UiDriver& user) { user.SavePicture("WqPreviewTest", "preview"); }), 0);
  RECT main{};
  GetWindowRect(view_.Window(), &main);
  char expected[32];
  std::snprintf(expected, sizeof(expected), "%ld,%ld", dialogRect_.left - main.left, dialogRect_.top - main.top);
  ASSERT_EQ(site_.stored.size(), 1u);
  EXPECT_EQ(site_.stored[0], expected);
}

TEST_F(WqPreviewTest, ZoomShowsTheOldCropAreaAllSelected) {
  OpenDevice({});
  ASSERT_EQ(Scan(WqPreview::kPreviewMode), 0);
  view_.crop = CropRect{20.0, 30.0, 70.0, 100.0};
  ASSERT_EQ(Scan(WqPreview::kZoomMode), 0);
  EXPECT_EQ(view_.crop.left, 0.0);
  EXPECT_EQ(view_.crop.top, 0.0);
  EXPECT_EQ(view_.crop.right, 50.0);
  EXPECT_EQ(view_.crop.bottom, 70.0);
  EXPECT_TRUE(preview_.previewPresent());
  EXPECT_FALSE(LineIs(preview_, preview_.height() - 1, kUnread));
}

}  // namespace
}  // namespace tanzelot
