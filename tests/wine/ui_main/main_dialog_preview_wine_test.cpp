// The main scan dialog in this process with a real preview: the scanner is the simulated
// device behind its pipe, opened in a session the stand-in site hands to the dialog, so
// that Preview scans through the session's stages and the re-processing worker re-runs
// them when the adjustment panel changes. The test's thread plays the host's loop; the
// UI driver works the controls from its own thread.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/framework/win_app.h"
#include "common/win/message_box.h"
#include "common/win/unique_handle.h"
#include "scanner/tanzelot/engine/device/device_test_seams_win.h"
#include "scanner/tanzelot/engine/device/wq_scanner_custom.h"
#include "scanner/tanzelot/engine/session/scan_session.h"
#include "scanner/tanzelot/engine/settings/settings_routines.h"
#include "scanner/tanzelot/ui/favorites/favorite_record.h"
#include "scanner/tanzelot/ui/main/dlg_ui_main_win.h"
#include "testbed/resources/testing/stand_in_resources_suite.h"
#include "testbed/uidriver/ui_driver_win.h"
#include "tests/wine/device/device_wine_support.h"
#include "tests/wine/device/pipe_device.h"
#include "tests/wine/device/still_image_fixture.h"
#include "tests/wine/ui_main/main_dialog_stand_ins.h"
#include "testbed/winetest/watchdog_win.h"

namespace tanzelot {
namespace {

using testbed::UiDriver;
using testbed::UiThreadWatch;

constexpr const char* kModel0 = "NORVEL TASCOMI ts7310MF Scanner";
constexpr const char* kPictures = "MainDialogPreviewTest";
constexpr int kBrightnessSlider = 2025;
constexpr int kHueSlider = 2081;

std::string g_pipe;
std::string MapToPipe(const char*) { return g_pipe; }

using testbed::Watchdog;

// The preview image (bytes red, green, blue) as the worker left it.
std::vector<uint8_t> PreviewBytes(WqPreview& preview) {
  auto lock = preview.LockBitmaps();
  std::vector<uint8_t> bytes;
  if (preview.pixels() == nullptr) return bytes;
  const size_t row = static_cast<size_t>(preview.width()) * 3;
  for (int y = 0; y < preview.height(); ++y) {
    const uint8_t* line = preview.LineAddress(y, 0);
    bytes.insert(bytes.end(), line, line + row);
  }
  return bytes;
}

double MeanOf(const std::vector<uint8_t>& bytes) {
  double sum = 0;
  for (uint8_t b : bytes) sum += b;
  return bytes.empty() ? 0 : sum / static_cast<double>(bytes.size());
}

// The mean grey of the image as the screen shows it, over a grid of points of the image
// rectangle (client coordinates of the dialog); what is pending is painted first.
double PaintedMean(HWND dialog, const RECT& image) {
  DWORD_PTR ignored = 0;
  SendMessageTimeoutA(dialog, WM_NULL, 0, 0, SMTO_NORMAL, 2000, &ignored);
  RedrawWindow(dialog, &image, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  HDC screen = GetDC(nullptr);
  double sum = 0;
  int count = 0;
  constexpr int kSteps = 16;
  for (int i = 0; i < kSteps; ++i) {
    for (int j = 0; j < kSteps; ++j) {
      POINT at{image.left + (image.right - image.left) * (2 * i + 1) / (2 * kSteps),
               image.top + (image.bottom - image.top) * (2 * j + 1) / (2 * kSteps)};
      ClientToScreen(dialog, &at);
      const COLORREF c = GetPixel(screen, at.x, at.y);
      if (c == CLR_INVALID) continue;
      sum += (GetRValue(c) + GetGValue(c) + GetBValue(c)) / 3.0;
      ++count;
    }
  }
  ReleaseDC(nullptr, screen);
  return count == 0 ? -1 : sum / count;
}

// The painted mean once it is within `tolerance` of `target` (the pane repaints when the
// dialog's thread is free, and the screen takes the picture a little later), or what the
// screen shows at the time-out.
double PaintedMeanNear(HWND dialog, const RECT& image, double target, double tolerance) {
  const ULONGLONG deadline = GetTickCount64() + testbed::kUiStepTimeoutMs;
  double now = PaintedMean(dialog, image);
  while (std::fabs(now - target) > tolerance && GetTickCount64() < deadline) {
    Sleep(50);
    now = PaintedMean(dialog, image);
  }
  return now;
}

// A slider of the adjustment panel moved as a drag moves it: the position, then the
// scroll notice to the panel.
void MoveSlider(HWND panel, int id, int position, int code) {
  HWND slider = GetDlgItem(panel, id);
  SendMessageA(slider, TBM_SETPOS, TRUE, position);
  SendMessageA(panel, WM_HSCROLL, MAKEWPARAM(code, position), reinterpret_cast<LPARAM>(slider));
}

class MainDialogPreviewTest : public testbed::StandInResourcesSuite {
 public:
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

 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ExpectResourcesLoaded());
    app_.setResourceHandle(resources_);
    site_.dialog = &dialog_;
    g_boxes.clear();
    tanz::SetMessageBoxHandler(&RecordBox);
    ASSERT_EQ(ResetSettings(site_.settings, true), 0);
    site_.settings.WriteDword("ColorMode", 24);
    site_.settings.WriteDword("AdjustMode", 1);  // manual: the panel is shown
    ASSERT_NO_FATAL_FAILURE(OpenDevice());
    // A pass of the worker asks for the session first: a test can hold it there.
    site_.onAskOffThread = [this] {
      if (!holdNextPass_.exchange(false)) return;
      SetEvent(passHeld_.get());
      WaitForSingleObject(passReleased_.get(), testbed::kUiStepTimeoutMs);
    };
  }
  void TearDown() override {
    if (dialog_.GetSafeHwnd() != nullptr) dialog_.DestroyWindow();
    tanz::SetMessageBoxHandler(nullptr);
    app_.setResourceHandle(nullptr);
    if (scannerOpen_) scanner_.CloseScanner();
  }

  void OpenDevice() {
    device_ = std::make_unique<devwine::PipeDevice>(std::vector<std::string>{"--type 240", "--time-limit 120"});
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
    session_.dumpOn = false;
    scannerOpen_ = true;
    site_.session = &session_;
  }

  // Preview, then the worker's pass that follows it: the preview as the panel makes it.
  void ScanPreview(UiDriver& user) {
    ASSERT_TRUE(user.Click(main_ids::kPreview));
    ASSERT_TRUE(dialog_.preview().previewPresent()) << "errors: " << site_.errors.size();
    dialog_.preview().WaitForReprocess();
  }

  // The worker's event after the panel's request: the pass for the newest settings ended.
  // Waited for on the driver's thread, while the dialog's thread waits for nothing, so
  // that the worker's wake-up reaches this wait.
  void WaitForPass(UiThreadWatch& watch) {
    watch.Settle(dialog_.GetSafeHwnd(), testbed::kUiStepTimeoutMs);
    dialog_.preview().WaitForReprocess();
  }

  tanz::CWinApp app_;
  devwine::StillImageFixture fixture_;
  std::unique_ptr<devwine::PipeDevice> device_;
  WqScanner_Custom scanner_{&TheDeviceSite()};
  ScanSession session_;
  bool scannerOpen_ = false;
  std::atomic<bool> holdNextPass_{false};
  tanz::UniqueKernelHandle passHeld_{CreateEventA(nullptr, FALSE, FALSE, nullptr)};
  tanz::UniqueKernelHandle passReleased_{CreateEventA(nullptr, FALSE, FALSE, nullptr)};
  StandInSite site_;
  CDlgUiMain dialog_{site_};  // last: its worker stops before the session goes
};

TEST_F(MainDialogPreviewTest, BrightnessChangeReachesThePreviewAfterTheWorkersEvent) {
  site_.settings.WriteDword("AdjustTabSelect", 0);
  Watchdog watchdog(60000);
  RunMainDialogWhileDriven(dialog_, [&](UiDriver& user, UiThreadWatch& watch) {
    ASSERT_NO_FATAL_FAILURE(ScanPreview(user));
    const RECT image = dialog_.ImageRect();
    const std::vector<uint8_t> before = PreviewBytes(dialog_.preview());
    ASSERT_FALSE(before.empty());
    // The screen samples a grid of the picture: near the image's mean, not equal to it.
    constexpr double kSampling = 12;
    const double paintedBefore = PaintedMeanNear(user.dialog(), image, MeanOf(before), kSampling);
    EXPECT_NEAR(paintedBefore, MeanOf(before), kSampling) << "the pane shows the preview";
    EXPECT_TRUE(user.SavePicture(kPictures, "brightness_0"));

    MoveSlider(dialog_.adjustPanel(), kBrightnessSlider, 60, SB_ENDSCROLL);
    WaitForPass(watch);
    EXPECT_EQ(site_.settings.Dword("AdjustBrightness"), 60) << "stored at once";
    const std::vector<uint8_t> after = PreviewBytes(dialog_.preview());
    ASSERT_EQ(after.size(), before.size()) << "same preview geometry";
    EXPECT_NE(after, before);
    EXPECT_GT(MeanOf(after), MeanOf(before) + 10) << "brighter";
    const double paintedAfter = PaintedMeanNear(user.dialog(), image, MeanOf(after), kSampling);
    EXPECT_NEAR(paintedAfter, MeanOf(after), kSampling) << "the pane shows the new preview";
    EXPECT_GT(paintedAfter, paintedBefore + 2 * kSampling);
    EXPECT_TRUE(user.SavePicture(kPictures, "brightness_60"));
  });
  EXPECT_TRUE(site_.errors.empty());
}

// Hue drags arrive while passes run: each request abandons the running pass. The last
// picture must be the one a lone pass for the final hue makes, not a torn mixture or an
// older hue's.
TEST_F(MainDialogPreviewTest, HueDragsDuringPassesEndAsALonePassMakesIt) {
  site_.settings.WriteDword("AdjustTabSelect", 5);
  constexpr int kFinalHue = 120;
  constexpr int kDrags = 200;
  Watchdog watchdog(60000);
  RunMainDialogWhileDriven(dialog_, [&](UiDriver& user, UiThreadWatch& watch) {
    ASSERT_NO_FATAL_FAILURE(ScanPreview(user));
    HWND panel = dialog_.adjustPanel();
    const std::vector<uint8_t> unchanged = PreviewBytes(dialog_.preview());

    MoveSlider(panel, kHueSlider, kFinalHue, SB_ENDSCROLL);
    WaitForPass(watch);
    const std::vector<uint8_t> lone = PreviewBytes(dialog_.preview());
    ASSERT_NE(lone, unchanged) << "the hue must show in the picture";

    MoveSlider(panel, kHueSlider, 0, SB_ENDSCROLL);
    WaitForPass(watch);
    EXPECT_EQ(PreviewBytes(dialog_.preview()), unchanged) << "hue 0 again";

    // Every fourth drag, and the one before the last, holds the pass it starts until the
    // next drag has come, so that drags, the last one too, certainly arrive while passes
    // run; the others come in bursts.
    for (int i = 0; i < kDrags; ++i) {
      const int hue = i == kDrags - 1 ? kFinalHue : (i * 37) % 361 - 180;
      const bool hold = i % 4 == 0 || i == kDrags - 2;
      if (hold) holdNextPass_ = true;
      MoveSlider(panel, kHueSlider, hue, i == kDrags - 1 ? SB_ENDSCROLL : TB_THUMBTRACK);
      if (hold) {
        ASSERT_EQ(WaitForSingleObject(passHeld_.get(), testbed::kUiStepTimeoutMs), WAIT_OBJECT_0) << i;
      }
      if (i % 4 == 1 || i == kDrags - 1) SetEvent(passReleased_.get());
    }
    WaitForPass(watch);
    EXPECT_EQ(site_.settings.Dword("AdjustHue"), kFinalHue);
    const std::vector<uint8_t> end = PreviewBytes(dialog_.preview());
    EXPECT_TRUE(end == lone) << "the drags left another picture than a lone pass for hue " << kFinalHue;
    EXPECT_TRUE(user.SavePicture(kPictures, "hue_after_drags"));
  });
  EXPECT_TRUE(site_.errors.empty());
}

// Scan, Zoom and Zoom undo park the re-processing worker before they touch the scan
// session (the feeder, the final parameters, the kept preview). A pass is under way when
// each command starts, held at its start until the dialog's thread serves a message sent
// from the command's start on: in a park's wait, or only after the command when it does
// not park. No use of the session may meet the pass.
TEST_F(MainDialogPreviewTest, CommandsParkTheWorkerBeforeTheyUseTheSession) {
  site_.settings.WriteDword("AdjustTabSelect", 0);
  const struct {
    const char* label;
    int command;
  } kCases[] = {
      {"Scan", main_ids::kScan},
      {"Zoom", main_ids::kZoom},
      {"Zoom undo", main_ids::kZoomUndo},  // of the zoom before
  };
  Watchdog watchdog(120000);
  RunMainDialogWhileDriven(dialog_, [&](UiDriver& user, UiThreadWatch& watch) {
    ASSERT_NO_FATAL_FAILURE(ScanPreview(user));
    int brightness = 0;
    for (const auto& c : kCases) {
      SCOPED_TRACE(c.label);
      holdNextPass_ = true;
      MoveSlider(dialog_.adjustPanel(), kBrightnessSlider, brightness += 20, SB_ENDSCROLL);
      ASSERT_EQ(WaitForSingleObject(passHeld_.get(), testbed::kUiStepTimeoutMs), WAIT_OBJECT_0);
      std::thread helper;
      site_.onCommandStart = [&] {
        helper = std::thread([&] {
          DWORD_PTR ignored = 0;
          SendMessageTimeoutA(user.dialog(), WM_NULL, 0, 0, SMTO_NORMAL, testbed::kUiStepTimeoutMs, &ignored);
          SetEvent(passReleased_.get());
        });
      };
      site_.passRanAtSessionUse.clear();
      Press(user, watch, c.command);
      ASSERT_TRUE(helper.joinable()) << "the command did not start";
      helper.join();
      EXPECT_FALSE(site_.passRanAtSessionUse.empty());
      EXPECT_EQ(std::count(site_.passRanAtSessionUse.begin(), site_.passRanAtSessionUse.end(), true), 0)
          << "a pass ran while the command used the session";
      // Zoom and Zoom undo end with a pass; the one Scan cut short waits for the end of
      // the transfer it announced (the host's, not this test's).
      if (c.command != main_ids::kScan) WaitForPass(watch);
      site_.transferAnnounced = false;
    }
    EXPECT_TRUE(user.SavePicture(kPictures, "after_zoom_undo"));
  });
  EXPECT_TRUE(site_.errors.empty());
}

TEST_F(MainDialogPreviewTest, LoadSetsTheWholeCropOfTheRecordWithinTheScanArea) {
  TempFile file("Crop.DAT");
  site_.fileDialogs.path = file.path();
  MemorySettings saved;
  ASSERT_EQ(ResetSettings(saved, true), 0);
  saved.WriteDword("ColorMode", 24);
  saved.WriteDword("DocumentSize", 0);
  saved.WriteDword("AdjustMode", 1);
  FavoriteCrop crop;
  crop.left = 10;
  crop.top = 20;
  crop.right = 110;
  crop.bottom = 170;
  const FavoriteRecord record = BuildFavoriteRecord(site_.modelIndex, saved, crop);
  ASSERT_EQ(static_cast<int>(CheckFavoriteRecord(record, site_.modelIndex)), static_cast<int>(FavoriteCheck::kOk));
  const FavoriteBytes bytes = EncodeFavoriteRecord(record);
  file.Write(bytes.data(), bytes.size());
  Watchdog watchdog(60000);
  RunMainDialogWhileDriven(dialog_, [&](UiDriver& user, UiThreadWatch& watch) {
    ASSERT_NO_FATAL_FAILURE(ScanPreview(user));
    user.Click(main_ids::kLoad);
    watch.Settle(user.dialog(), testbed::kUiStepTimeoutMs);
    const CropRect now = dialog_.GetCropRect();
    EXPECT_DOUBLE_EQ(now.left, 10);
    EXPECT_DOUBLE_EQ(now.top, 20);
    EXPECT_DOUBLE_EQ(now.right, 110);
    EXPECT_DOUBLE_EQ(now.bottom, 170);
    EXPECT_TRUE(user.SavePicture(kPictures, "favourite_crop_loaded"));
  });
  EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().text;
}

}  // namespace
}  // namespace tanzelot
