// The progress dialog under Wine with a stand-in for the windows around it: the bar and
// its "%3i %%" text, one repaint per new percentage, the caption by pixel format, Cancel
// that only marks the scan cancelled, the position stored at destruction, the scaling by
// the string table's factor, and the modal run of a preview scan thread that ends even
// when the thread's end message is lost.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "scanner/tanzelot/engine/strings/string_table.h"
#include "scanner/tanzelot/ui/progress/dlg_ui_progress_win.h"
#include "testbed/resources/testing/stand_in_files.h"
#include "testbed/resources/testing/stand_in_resources_suite.h"
#include "testbed/uidriver/ui_driver_win.h"

namespace tanzelot {
namespace {

using testbed::UiDriver;
using testbed::UiThreadWatch;

class StandInSite : public ProgressDialogSite {
 public:
  HWND MainWindow() override { return main; }
  void InvalidatePreviewImage() override { ++invalidations; }
  HWND CentreReference() override { return reference; }
  double Scale() override { return scale; }
  void StoreWindowPosition(const char* text) override { stored.push_back(text); }

  HWND main = nullptr;
  HWND reference = nullptr;
  double scale = 1.0;
  int invalidations = 0;
  std::vector<std::string> stored;
};

// A plain top-level window standing in for the main dialog or the host's window.
struct StandInWindow {
  StandInWindow(int x, int y, int width, int height) {
    window = CreateWindowExA(0, "STATIC", "stand-in", WS_POPUP | WS_VISIBLE, x, y, width, height, nullptr, nullptr,
                             nullptr, nullptr);
  }
  ~StandInWindow() { DestroyWindow(window); }
  HWND window;
};

RECT WindowRect(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}

class ProgressDialogTest : public testbed::StandInResourcesSuite {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ExpectResourcesLoaded());
    dialog_.SetResourceModule(resources_);
  }
  void TearDown() override { dialog_.DestroyWindow(); }

  void Open() {
    ASSERT_TRUE(dialog_.CreateForPage(nullptr));
    ShowWindow(window(), SW_SHOW);
  }
  HWND window() const { return dialog_.GetSafeHwnd(); }
  std::string PercentText() const {
    char text[32] = "";
    GetDlgItemTextA(window(), progress_ids::kPercent, text, sizeof(text));
    return text;
  }
  int BarPosition() const {
    return static_cast<int>(SendDlgItemMessageA(window(), progress_ids::kBar, PBM_GETPOS, 0, 0));
  }
  bool CancelEnabled() const { return IsWindowEnabled(GetDlgItem(window(), progress_ids::kCancel)) != FALSE; }

  StandInSite site_;
  CDlgUiProgress dialog_{site_};
};

TEST_F(ProgressDialogTest, OpensAtZeroWithTheCancelEnabled) {
  Open();
  EXPECT_EQ(PercentText(), "  0 %");
  EXPECT_EQ(BarPosition(), 0);
  EXPECT_TRUE(CancelEnabled());
  EXPECT_FALSE(dialog_.cancelled());
  char caption[64] = "";
  GetWindowTextA(window(), caption, sizeof(caption));
  EXPECT_STREQ(caption, "Scanning");
}

TEST_F(ProgressDialogTest, ShowsEachPercentageOnBarAndText) {
  Open();
  const struct {
    int percent;
    const char* text;
  } cases[] = {{5, "  5 %"}, {42, " 42 %"}, {100, "100 %"}, {0, "  0 %"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.percent);
    dialog_.SetProgressPercent(c.percent);
    EXPECT_EQ(PercentText(), c.text);
    EXPECT_EQ(BarPosition(), c.percent);
  }
  // The report the preview scan thread posts reaches the same place.
  SendMessageA(window(), kProgressMessage, kProgressPercent, 57);
  EXPECT_EQ(PercentText(), " 57 %");
  EXPECT_EQ(BarPosition(), 57);
}

TEST_F(ProgressDialogTest, RepaintsThePreviewOncePerNewPercentage) {
  StandInWindow main(0, 0, 200, 100);
  site_.main = main.window;
  Open();
  const int afterOpen = site_.invalidations;
  dialog_.SetProgressPercent(30);
  dialog_.SetProgressPercent(30);
  EXPECT_EQ(site_.invalidations, afterOpen + 1);
  site_.main = nullptr;  // no main dialog window: nothing to repaint
  dialog_.SetProgressPercent(31);
  EXPECT_EQ(site_.invalidations, afterOpen + 1);
  EXPECT_EQ(PercentText(), " 31 %");
}

TEST_F(ProgressDialogTest, KeepsTheFullBarInSightForAMoment) {
  Open();
  // The performance counter, not the tick count: ticks advance in steps that can make a
  // 100 ms pause read as 89 ms.
  LARGE_INTEGER frequency{}, start{}, end{};
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  dialog_.SetProgressPercent(100);
  QueryPerformanceCounter(&end);
  EXPECT_GE((end.QuadPart - start.QuadPart) * 1000 / frequency.QuadPart, 90);
}

TEST_F(ProgressDialogTest, CaptionFollowsPixelFormatAndFeeder) {
  Open();
  const struct {
    int format;
    int feeder;
    const char* caption;
  } cases[] = {
      {1, 0, "Scanning in black and white"},
      {8, 0, "Scanning in greyscale"},
      {16, 4, "Scanning in greyscale from the feeder"},
      {24, 0, "Scanning in colour"},
      {48, 3, "Scanning in colour"},
      {0x4D4E5048, 0, "Scanning a black and white photo"},
      {4, 4, " from the feeder"},
      {32, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    dialog_.SetProgressTitle(c.format, c.feeder);
    char caption[128] = "?";
    GetWindowTextA(window(), caption, sizeof(caption));
    EXPECT_STREQ(caption, c.caption);
  }
}

void DispatchWaitingMessages(CDlgUiProgress& dialog) {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (!dialog.PreTranslateDialogMessage(&msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
}

// Every way a user asks to stop only marks the scan cancelled: the owner ends the page.
TEST_F(ProgressDialogTest, CancelMarksTheScanAndKeepsTheDialogOpen) {
  const struct {
    const char* way;
    void (*press)(CDlgUiProgress& dialog);
  } ways[] = {
      {"button", [](CDlgUiProgress& d) { SendMessageA(d.GetDlgItem(progress_ids::kCancel), BM_CLICK, 0, 0); }},
      {"escape",
       [](CDlgUiProgress& d) {
         MSG key{d.GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
         if (!d.PreTranslateDialogMessage(&key)) DispatchMessageA(&key);
       }},
      {"close box",
       [](CDlgUiProgress& d) {
         // The dialog manager answers the close box with a posted Cancel command.
         SendMessageA(d.GetSafeHwnd(), WM_CLOSE, 0, 0);
         DispatchWaitingMessages(d);
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.way);
    Open();
    way.press(dialog_);
    EXPECT_TRUE(dialog_.cancelled());
    EXPECT_FALSE(CancelEnabled());
    EXPECT_TRUE(IsWindowVisible(window()));
    way.press(dialog_);  // a second press changes nothing
    EXPECT_TRUE(dialog_.cancelled());
    EXPECT_TRUE(IsWindowVisible(window()));
    dialog_.DestroyWindow();
    EXPECT_TRUE(dialog_.cancelled()) << "kept until the next window";
    Open();
    EXPECT_FALSE(dialog_.cancelled());
    EXPECT_TRUE(CancelEnabled());
    dialog_.DestroyWindow();
  }
}

TEST_F(ProgressDialogTest, IgnoresTheEndMessageWhenModeless) {
  Open();
  SendMessageA(window(), kProgressMessage, kProgressEnd, 0);
  EXPECT_TRUE(IsWindowVisible(window()));
}

TEST_F(ProgressDialogTest, CentresOverTheReferenceWindow) {
  StandInWindow reference(100, 120, 400, 300);
  site_.reference = reference.window;
  Open();
  const RECT r = WindowRect(window());
  EXPECT_EQ((r.left + r.right) / 2 - (100 + 500) / 2, 0) << r.left << "," << r.right;
  EXPECT_LE(std::abs((r.top + r.bottom) / 2 - (120 + 420) / 2), 1) << r.top << "," << r.bottom;
}

TEST_F(ProgressDialogTest, StoresItsOffsetFromTheMainDialogWhenDestroyed) {
  StandInWindow main(50, 40, 600, 400);
  site_.main = main.window;
  Open();
  SetWindowPos(window(), nullptr, 80, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  dialog_.DestroyWindow();
  ASSERT_EQ(site_.stored.size(), 1u);
  EXPECT_EQ(site_.stored[0], "30,60");

  // Left of and above the main dialog: negative offsets.
  Open();
  SetWindowPos(window(), nullptr, 10, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  dialog_.DestroyWindow();
  ASSERT_EQ(site_.stored.size(), 2u);
  EXPECT_EQ(site_.stored[1], "-40,-35");

  // Nothing while the main dialog is minimised or missing.
  Open();
  ShowWindow(main.window, SW_MINIMIZE);
  dialog_.DestroyWindow();
  site_.main = nullptr;
  Open();
  dialog_.DestroyWindow();
  EXPECT_EQ(site_.stored.size(), 2u);
}

// Writes the stand-in string table with one more line, for a factor it lacks.
std::string TableWith(const std::string& line) {
  std::ifstream in(testbed::PathBesideProgram("T7310STR.tbl"), std::ios::binary);
  std::stringstream text;
  text << line << "\n" << in.rdbuf();
  char folder[MAX_PATH] = "";
  GetTempPathA(sizeof(folder), folder);
  const std::string path = std::string(folder) + "progress_ratio.tbl";
  std::ofstream(path, std::ios::binary) << text.str();
  return path;
}

TEST_F(ProgressDialogTest, ScalesByTheTablesFactor) {
  const struct {
    const char* line;  // added to the table; empty: the stand-in as it is
    double factor;
  } cases[] = {{"", 1.0}, {"STR_RATIO_DLG_PROGRESS=1.5", 1.5}};
  Open();
  const RECT plain = WindowRect(window());
  const RECT plainButton = WindowRect(GetDlgItem(window(), progress_ids::kCancel));
  dialog_.DestroyWindow();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    tanz::StringTable& table = tanz::TheStringTable();
    const std::string path = *c.line ? TableWith(c.line) : testbed::PathBesideProgram("T7310STR.tbl");
    ASSERT_EQ(table.LoadStringTable(path.c_str()), 0);
    site_.scale = table.ReadDialogRatio("STR_RATIO_DLG_PROGRESS");
    EXPECT_EQ(site_.scale, c.factor);
    Open();
    const RECT r = WindowRect(window());
    EXPECT_EQ(r.right - r.left, static_cast<int>((plain.right - plain.left) * c.factor));
    EXPECT_EQ(r.bottom - r.top, static_cast<int>((plain.bottom - plain.top) * c.factor));
    const RECT button = WindowRect(GetDlgItem(window(), progress_ids::kCancel));
    EXPECT_EQ(button.right - button.left, static_cast<int>((plainButton.right - plainButton.left) * c.factor));
    std::printf("progress dialog %ld x %ld at factor %.1f\n", r.right - r.left, r.bottom - r.top, c.factor);
    dialog_.DestroyWindow();
  }
  tanz::TheStringTable().LoadStringTable(testbed::PathBesideProgram("T7310STR.tbl").c_str());
}

TEST_F(ProgressDialogTest, PictureShowsBarAndText) {
  Open();
  dialog_.SetProgressTitle(24, 0);
  dialog_.SetProgressPercent(50);
  UpdateWindow(window());
  UiDriver driver(window(), nullptr);
  EXPECT_TRUE(driver.SavePicture("ProgressDialogTest", "half"));
  EXPECT_EQ(driver.Text(progress_ids::kPercent), " 50 %");
}

// Modal runs for a preview: a stand-in scan thread, started with the dialog's window.
class PreviewRunTest : public ProgressDialogTest {
 protected:
  struct ThreadArgs {
    HWND dialog;
    CDlgUiProgress* progress;
    bool postEnd;        // false: the end message is lost
    bool waitForCancel;  // reads the cancel flag until it is set
    HANDLE release;      // the thread ends once this is set (null: at once)
    HWND sendTo = nullptr;             // after its end message: a message sent to this window
    std::atomic<bool> sendServed{false};
  };
  static DWORD WINAPI ScanThread(void* p) {
    auto* args = static_cast<ThreadArgs*>(p);
    PostMessageA(args->dialog, kProgressMessage, kProgressPercent, 0);
    for (int percent = 10; percent <= 50; percent += 10) {
      PostMessageA(args->dialog, kProgressMessage, kProgressPercent, percent);
    }
    if (args->release) WaitForSingleObject(args->release, testbed::kUiStepTimeoutMs);
    while (args->waitForCancel && !args->progress->cancelled()) Sleep(1);
    if (args->postEnd) PostMessageA(args->dialog, kProgressMessage, kProgressEnd, 0);
    if (args->sendTo != nullptr) {
      // Once the dialog has ended, its thread is in its final wait. Bounded, so that a
      // wait that does not serve the message fails instead of hanging.
      while (IsWindow(args->dialog)) Sleep(1);
      DWORD_PTR answer = 0;
      args->sendServed = SendMessageTimeoutA(args->sendTo, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &answer) != 0;
    }
    return 0;
  }

  CDlgUiProgress::PreviewRun Run(ThreadArgs& args, bool startFails, void (*user)(UiDriver&, ThreadArgs&)) {
    UiThreadWatch watch;
    std::thread driver([&] {
      HWND window = watch.WaitForDialog(testbed::kUiStepTimeoutMs);
      if (window == nullptr) return;
      UiDriver driven(window, &watch);
      if (user) user(driven, args);
      // Bounded: a dialog still up after the step time-out is ended here and reported.
      const DWORD start = GetTickCount();
      while (IsWindow(window) && GetTickCount() - start < testbed::kUiStepTimeoutMs) Sleep(10);
      if (IsWindow(window)) {
        forcedEnd_ = true;
        PostMessageA(window, kProgressMessage, kProgressEnd, 0);
      }
    });
    const auto result = dialog_.RunForPreview(nullptr, [&](HWND dialog) -> HANDLE {
      windowAtStart_ = dialog;
      windowExistedAtStart_ = IsWindow(dialog) != FALSE;
      if (startFails) return nullptr;
      args.dialog = dialog;
      args.progress = &dialog_;
      return CreateThread(nullptr, 0, &ScanThread, &args, 0, nullptr);
    });
    driver.join();
    return result;
  }

  HWND windowAtStart_ = nullptr;
  bool windowExistedAtStart_ = false;
  std::atomic<bool> forcedEnd_{false};
};

TEST_F(PreviewRunTest, EndsByTheThreadsEndMessage) {
  ThreadArgs args{nullptr, nullptr, true, false, nullptr};
  EXPECT_EQ(Run(args, false, nullptr), CDlgUiProgress::PreviewRun::kEnded);
  EXPECT_TRUE(windowExistedAtStart_);
  EXPECT_EQ(window(), nullptr);
}

// The end message may be lost (posted to no window): the thread's end still ends it.
TEST_F(PreviewRunTest, EndsWhenTheThreadEndsWithoutItsMessage) {
  ThreadArgs args{nullptr, nullptr, false, false, nullptr};
  EXPECT_EQ(Run(args, false, nullptr), CDlgUiProgress::PreviewRun::kEnded);
  EXPECT_FALSE(forcedEnd_) << "the dialog stayed up after its thread had ended";
}

// The dialog's thread waits for the scan thread at the end; a message the scan thread
// sends to one of its windows meanwhile is served, not deadlocked.
TEST_F(PreviewRunTest, ServesSentMessagesWhileWaitingForTheThread) {
  StandInWindow other(0, 0, 50, 50);
  ThreadArgs args{nullptr, nullptr, true, false, nullptr};
  args.sendTo = other.window;
  EXPECT_EQ(Run(args, false, nullptr), CDlgUiProgress::PreviewRun::kEnded);
  EXPECT_TRUE(args.sendServed);
}

TEST_F(PreviewRunTest, CancelReachesTheScanThread) {
  HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  ThreadArgs args{nullptr, nullptr, true, true, release};
  const auto result = Run(args, false, [](UiDriver& user, ThreadArgs& a) {
    EXPECT_TRUE(user.Click(progress_ids::kCancel));
    SetEvent(a.release);
  });
  CloseHandle(release);
  EXPECT_EQ(result, CDlgUiProgress::PreviewRun::kEnded);
  EXPECT_TRUE(dialog_.cancelled());
}

TEST_F(PreviewRunTest, ReportsAThreadThatCannotStart) {
  ThreadArgs args{nullptr, nullptr, true, false, nullptr};
  EXPECT_EQ(Run(args, true, nullptr), CDlgUiProgress::PreviewRun::kThreadNotStarted);
  EXPECT_NE(windowAtStart_, nullptr);
  EXPECT_EQ(window(), nullptr);
}

}  // namespace
}  // namespace tanzelot
