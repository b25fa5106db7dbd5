// The main scan dialog in this process, modeless as the data source shows it: the test's
// thread plays the host's loop (every message through PreTranslateDialogMessage, as event
// 7 does) while the UI driver works the controls from its own thread. The stand-in site
// keeps the settings in memory and records what the dialog asks of the data source.
#include <windows.h>
#include <commctrl.h>
#include <uxtheme.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/framework/win_app.h"
#include "common/win/gdi_scope.h"
#include "common/win/html_help.h"
#include "common/win/message_box.h"
#include "scanner/tanzelot/engine/settings/settings_routines.h"
#include "scanner/tanzelot/ui/dib/my_dib_section2_win.h"
#include "scanner/tanzelot/ui/favorites/favorite_record.h"
#include "scanner/tanzelot/ui/favorites/favorite_ui_win.h"
#include "scanner/tanzelot/ui/gdiplus/my_gdiplus_win.h"
#include "scanner/tanzelot/ui/main/control_settings.h"
#include "scanner/tanzelot/ui/main/dlg_ui_main_win.h"
#include "scanner/tanzelot/ui/progress/dlg_ui_progress_win.h"
#include "testbed/resources/testing/stand_in_resources_suite.h"
#include "testbed/uidriver/screenshot_win.h"
#include "testbed/uidriver/ui_driver_win.h"
#include "tests/native/settings/memory_settings.h"
#include "tests/wine/ui_gdiplus/recording_gdiplus.h"
#include "tests/wine/ui_main/main_dialog_stand_ins.h"

namespace tanzelot {
namespace {

using testbed::UiDriver;
using testbed::UiThreadWatch;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Fixture shared by the tests below. A test puts values into `site_.settings`, opens the dialog
// through RunWhileDriven, and checks the controls from the driver's thread and the settings either
// there or after the loop has ended. Each test gets a fresh site and dialog, but the boxes list,
// the message box handler and the string table are global to the process.
class MainDialogTest : public testbed::StandInResourcesSuite {
 protected:
  // The resources come first: if they did not load, the ASSERT leaves SetUp before anything uses
  // them. The site gets a pointer back to the dialog, and the boxes left by an earlier test are
  // dropped because `g_boxes` is global.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ExpectResourcesLoaded());
    app_.setResourceHandle(resources_);
    site_.dialog = &dialog_;
    g_boxes.clear();
    tanz::SetMessageBoxHandler(&RecordBox);
  }
  void TearDown() override {
    // The window goes while the recording handler is still installed, so a message raised during
    // closing is recorded instead of opening a real box that would block the run. Tests that
    // already destroyed the window skip this step.
    if (dialog_.GetSafeHwnd() != nullptr) dialog_.DestroyWindow();
    tanz::SetMessageBoxHandler(nullptr);
    app_.setResourceHandle(nullptr);
  }

  // Shows the dialog and plays the host's loop until the user is done.
  template <class User>
  void RunWhileDriven(User&& user) {
    // The window is still there when this returns. A test that wants to see the dialog open a
    // second time, with other settings or another site state, must call DestroyWindow first.
    RunMainDialogWhileDriven(dialog_, std::forward<User>(user));
  }

  // The order of these members matters: `dialog_` holds on to `site_`, so the site must be
  // constructed before it and destroyed after it.
  tanz::CWinApp app_;
  StandInSite site_;
  CDlgUiMain dialog_{site_};
};

// Works through the controls one after the other in a single window and looks at the stored value
// after each, without any closing or saving step in between.
TEST_F(MainDialogTest, EachSettingsControlWritesItsSettingAtOnce) {
  site_.settings.WriteDword("ADF_Mode", 1);  // duplex: the back-side check box is enabled
  const struct {
    const char* label;
    int control;
    LRESULT item;  // -1: click the control instead
    const char* setting;
    int32_t stored;
  } kCases[] = {
      {"scan type", control::kScanType, 8, "ColorMode", 8},
      {"paper size", control::kPaperSize, 3, "DocumentSize", 3},
      {"resolution", control::kResolution, 600, "Resolution", 600},
      {"rotation", control::kRotation, 4, "Rotation", 4},
      {"feeder", control::kFeeder, 0, "ADF_Mode", 0},
      {"unit", control::kUnit, 3, "Unit", 3},
      {"manual adjustment", control::kAdjustManual, -1, "AdjustMode", 1},
      {"automatic adjustment", control::kAdjustAuto, -1, "AdjustMode", 0},
  };
  RunWhileDriven([&](UiDriver& user, UiThreadWatch& watch) {
    // the back side only while both sides are scanned
    EXPECT_TRUE(IsWindowEnabled(user.Control(control::kRotateBackSide)));
    // This has to come before the table: its feeder row sets ADF_Mode from 1 back to 0, after
    // which the back-side check box is disabled, as the last check of this test confirms.
    user.Click(control::kRotateBackSide);
    watch.Settle(user.dialog(), testbed::kUiStepTimeoutMs);
    EXPECT_EQ(site_.settings.Dword("RotateBackSide"), 1);
    // The two adjustment rows depend on their order: manual stores 1 first, so the 0 that
    // automatic stores afterwards is a real change and not just the value a missing setting might
    // read as.
    for (const auto& c : kCases) {
      SCOPED_TRACE(c.label);
      // Zero is a valid item value, as in the feeder row, so only a negative one means that the
      // control is clicked.
      if (c.item >= 0) {
        ASSERT_TRUE(user.SelectByData(c.control, c.item));
      } else {
        user.Click(c.control);
      }
      // The control is handled on the dialog's thread while this code runs on the driver's, so the
      // setting is read only after the dialog has come to rest.
      watch.Settle(user.dialog(), testbed::kUiStepTimeoutMs);
      EXPECT_EQ(site_.settings.Dword(c.setting), c.stored);
    }
    EXPECT_FALSE(IsWindowEnabled(user.Control(control::kRotateBackSide)));
  });
}

// The same 250 % is tried at two resolutions: going from 300 to 600 leaves it alone, going on to
// 1200 puts both the setting and the edit field back to 100.
TEST_F(MainDialogTest, HighResolutionBringsALargeScaleBackTo100) {
  // Settings are written before the window opens because the controls take their first values from
  // them; the first check below confirms that the field shows 250.
  site_.settings.WriteDword("Resolution", 300);
  site_.settings.WriteDword("Scale", 250);
  RunWhileDriven([&](UiDriver& user, UiThreadWatch& watch) {
    EXPECT_EQ(user.Text(control::kScale), "250");
    ASSERT_TRUE(user.SelectByData(control::kResolution, 600));
    watch.Settle(user.dialog(), testbed::kUiStepTimeoutMs);
    EXPECT_EQ(site_.settings.Dword("Scale"), 250) << "600 dpi keeps 250 %";
    ASSERT_TRUE(user.SelectByData(control::kResolution, 1200));
    watch.Settle(user.dialog(), testbed::kUiStepTimeoutMs);
    EXPECT_EQ(site_.settings.Dword("Scale"), 100);
    EXPECT_EQ(user.Text(control::kScale), "100");
  });
}

// At 600 dpi the scale may be 25 to 400. Typing 20 gives one warning that names both limits, and
// 25 ends up in the setting as well as in the field.
TEST_F(MainDialogTest, ScaleBelowTheLimitIsStoredClampedWithAWarning) {
  site_.settings.WriteDword("Resolution", 600);
  RunWhileDriven([&](UiDriver& user, UiThreadWatch& watch) {
    user.SetText(control::kScale, "20");
    // Enter is what makes the dialog take over the typed number; it is not treated as the default
    // button, so the window has to be open afterwards.
    user.SendKey(control::kScale, VK_RETURN);
    watch.Settle(user.dialog(), testbed::kUiStepTimeoutMs);
    EXPECT_EQ(site_.settings.Dword("Scale"), 25);
    EXPECT_EQ(user.Text(control::kScale), "25");
    EXPECT_TRUE(user.IsOpen()) << "Enter never closes the window";
  });
  // The size is asserted before `g_boxes[0]` is read, since indexing an empty vector is undefined.
  // The same pattern is used wherever a single box is expected.
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_THAT(g_boxes[0].text, HasSubstr("[ 25, 400 ]"));
  EXPECT_EQ(g_boxes[0].caption, "tessaline 7310MF");
  EXPECT_EQ(site_.closeRequests, 0);
}

// The count is asked by a window message, so it can be called from the driver's thread: the
// dialog's own thread answers it.
int TabCount(HWND dialog) { return TabCtrl_GetItemCount(GetDlgItem(dialog, main_ids::kTabs)); }

// The number of tabs goes with the scan type: 24 gives six, 8 gives four and 1 gives one. The
// switches are made in one open window, so the strip has to be rebuilt while it is in use.
TEST_F(MainDialogTest, AdjustmentTabsFollowTheScanType) {
  site_.settings.WriteDword("ColorMode", 24);
  site_.settings.WriteDword("AdjustMode", 1);
  // Index 5 is the last of the six tabs. It no longer exists once the strip shrinks to four, which
  // makes the later switches test the stored selection too.
  site_.settings.WriteDword("AdjustTabSelect", 5);
  RunWhileDriven([&](UiDriver& user, UiThreadWatch& watch) {
    EXPECT_EQ(TabCount(user.dialog()), 6);
    EXPECT_EQ(TabCtrl_GetCurSel(user.Control(main_ids::kTabs)), 5);
    EXPECT_TRUE(IsWindowVisible(user.Control(main_ids::kTabs))) << "manual adjustment shows the tabs";
    EXPECT_TRUE(user.SavePicture("MainDialogTest", "tabs_true_colour"));
    ASSERT_TRUE(user.SelectByData(control::kScanType, 8));
    watch.Settle(user.dialog(), testbed::kUiStepTimeoutMs);
    EXPECT_EQ(TabCount(user.dialog()), 4);
    EXPECT_TRUE(user.SavePicture("MainDialogTest", "tabs_grey"));
    ASSERT_TRUE(user.SelectByData(control::kScanType, 1));
    watch.Settle(user.dialog(), testbed::kUiStepTimeoutMs);
    EXPECT_EQ(TabCount(user.dialog()), 1);
    // With a single tab left, 0 is the only index that is still valid, so the stored 5 must have
    // been replaced.
    EXPECT_EQ(site_.settings.Dword("AdjustTabSelect"), 0);
    EXPECT_TRUE(user.SavePicture("MainDialogTest", "tabs_black_and_white"));
    user.Click(control::kAdjustAuto);
    watch.Settle(user.dialog(), testbed::kUiStepTimeoutMs);
    EXPECT_FALSE(IsWindowVisible(user.Control(main_ids::kTabs)));
  });
}

// Picks a tab as a click on the strip does: the selection, then the strip's notice.
void PickTab(HWND dialog, int page) {
  HWND tabs = GetDlgItem(dialog, main_ids::kTabs);
  // TabCtrl_SetCurSel does not notify the parent by itself, so without the message sent below the
  // dialog would keep showing the old page.
  TabCtrl_SetCurSel(tabs, page);
  // The notice lives on this function's stack. That works because SendMessage returns only after
  // the dialog has handled it, and both threads share one address space; a posted message would
  // find the structure gone.
  NMHDR notice{tabs, static_cast<UINT_PTR>(main_ids::kTabs), static_cast<UINT>(TCN_SELCHANGE)};
  SendMessageA(dialog, WM_NOTIFY, main_ids::kTabs, reinterpret_cast<LPARAM>(&notice));
}

// Checks that the panel is a child of the dialog, that it opens on the stored tab, and that each
// tab picked moves the page and the stored index together.
TEST_F(MainDialogTest, AdjustmentPanelShowsThePageOfTheChosenTab) {
  site_.settings.WriteDword("ColorMode", 24);
  site_.settings.WriteDword("AdjustMode", 1);
  site_.settings.WriteDword("AdjustTabSelect", 1);
  RunWhileDriven([&](UiDriver& user, UiThreadWatch& watch) {
    HWND panel = dialog_.adjustPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(GetParent(panel), user.dialog());
    EXPECT_EQ(dialog_.adjustPanelDialog().currentPage(), 1) << "the stored tab's page at opening";
    EXPECT_TRUE(IsWindowVisible(panel));
    // The pages are taken out of order, and each differs from the one before it, starting from
    // page 1, so every round needs a real change. Ending on 2 leaves that page up for the picture.
    for (int page : {0, 3, 5, 2}) {
      SCOPED_TRACE(page);
      PickTab(user.dialog(), page);
      watch.Settle(user.dialog(), testbed::kUiStepTimeoutMs);
      EXPECT_EQ(dialog_.adjustPanelDialog().currentPage(), page);
      EXPECT_EQ(site_.settings.Dword("AdjustTabSelect"), page);
    }
    EXPECT_TRUE(user.SavePicture("MainDialogTest", "adjust_panel_page_2"));
    PickTab(user.dialog(), 0);
    watch.Settle(user.dialog(), testbed::kUiStepTimeoutMs);
    EXPECT_TRUE(user.SavePicture("MainDialogTest", "adjust_panel_page_0"));
  });
}


// Reads four bytes, lowest first, as a signed number. The top byte is widened to unsigned before
// the shift so that setting bit 31 does not overflow an int: EC FF FF FF becomes 0xFFFFFFEC, which
// is -20. The offset is not checked, so the caller must know that the vector is long enough.
int32_t IntAt(const std::vector<uint8_t>& bytes, size_t offset) {
  return static_cast<int32_t>(bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
                              static_cast<uint32_t>(bytes[offset + 3]) << 24);
}

// Gives the value attached to the chosen entry, not its position, so 600 dpi reads as 600 wherever
// it stands in the list. With nothing chosen CB_GETCURSEL is negative and the result is -1.
LRESULT SelectedData(UiDriver& user, int id) {
  HWND box = user.Control(id);
  const LRESULT index = SendMessageA(box, CB_GETCURSEL, 0, 0);
  return index < 0 ? -1 : SendMessageA(box, CB_GETITEMDATA, index, 0);
}

// Pins the layout of a saved file byte by byte, since files written once have to stay readable.
// The chosen values differ from one another, so a field written at a neighbour's offset shows up.
TEST_F(MainDialogTest, SaveWritesTheRecordOfTheSettingsToTheChosenFile) {
  TempFile file("saved.dat");
  // The site's file dialog answers with this path, so no real file dialog opens when Save is
  // clicked.
  site_.fileDialogs.path = file.path();
  site_.settings.WriteDword("ColorMode", 24);
  site_.settings.WriteDword("DocumentSize", 2);
  site_.settings.WriteDword("Resolution", 600);
  site_.settings.WriteDword("AdjustBrightness", -20);
  site_.settings.WriteDword("Unit", 1);
  RunWhileDriven([&](UiDriver& user, UiThreadWatch& watch) {
    user.Click(main_ids::kSave);
    watch.Settle(user.dialog(), testbed::kUiStepTimeoutMs);
  });
  const std::vector<uint8_t> bytes = file.Read();
  // An ASSERT, because the reads below index up to byte 447 without a check of their own.
  ASSERT_EQ(bytes.size(), 448u);
  EXPECT_EQ(IntAt(bytes, 0), 3) << "model index";
  EXPECT_EQ(IntAt(bytes, 8), 24) << "ColorMode";
  EXPECT_EQ(IntAt(bytes, 12), 2) << "DocumentSize";
  EXPECT_EQ(IntAt(bytes, 16), 600) << "Resolution";
  EXPECT_EQ(IntAt(bytes, 40), -20) << "AdjustBrightness";
  EXPECT_EQ(IntAt(bytes, 412), 1) << "Unit, the last int";
  // The last int starts at 412 and ends at 415, which leaves 32 bytes for the crop, 416 to 447.
  // Document size 2 is a standard one, so they have to be zero.
  for (size_t at = 416; at < 448; ++at) EXPECT_EQ(bytes[at], 0) << "no crop for a standard size, byte " << at;
  // Saving also remembers the folder of the chosen file, and loading does the same in the next
  // test.
  std::string folder;
  site_.settings.ReadString("SettingFolderPath", "", &folder);
  EXPECT_EQ(folder, file.folder());
  EXPECT_TRUE(g_boxes.empty());
}

// Builds a valid record by hand, writes it to a file and loads it over different settings, then
// checks the controls, the crop, the shown name and the stored values. The upper-case extension
// shows that the name check does not depend on case.
TEST_F(MainDialogTest, LoadSetsTheControlsTheCropAndTheNameFromTheFile) {
  TempFile file("Office.DAT");
  site_.fileDialogs.path = file.path();
  MemorySettings saved;
  // Fills the whole set with defaults first, so that the few values written below are placed in an
  // otherwise complete record.
  ASSERT_EQ(ResetSettings(saved, true), 0);
  saved.WriteDword("ColorMode", 8);
  // Size 0 is the custom size, the one for which the crop rectangle counts; with a standard size
  // the saved crop would be zeros.
  saved.WriteDword("DocumentSize", 0);
  saved.WriteDword("Resolution", 600);
  saved.WriteDword("Scale", 100);
  saved.WriteDword("AdjustMode", 1);
  saved.WriteDword("AdjustBrightness", 30);
  saved.WriteDword("Unit", 1);
  // The count and the list must agree: five points are five x,y pairs, ten numbers in all.
  saved.WriteDword("AdjustTonecurvePointCount", 5);
  saved.WriteString("AdjustTonecurvePointPos", "0,0,64,64,128,128,192,192,255,255");
  FavoriteCrop crop;
  crop.left = 10;
  crop.top = 20;
  crop.right = 110;
  crop.bottom = 170;
  const FavoriteRecord record = BuildFavoriteRecord(3, saved, crop);
  // Checked before the file is written, so a mistake in the test's own record is not taken for a
  // failure of Load. The casts let a failure print the results as numbers.
  ASSERT_EQ(static_cast<int>(CheckFavoriteRecord(record, 3)), static_cast<int>(FavoriteCheck::kOk));
  const FavoriteBytes bytes = EncodeFavoriteRecord(record);
  file.Write(bytes.data(), bytes.size());
  // Each of these differs from the file's value (24 against 8, 300 against 600, 1 against 0), so a
  // load that did nothing could not pass.
  site_.settings.WriteDword("ColorMode", 24);
  site_.settings.WriteDword("Resolution", 300);
  site_.settings.WriteDword("DocumentSize", 1);
  RunWhileDriven([&](UiDriver& user, UiThreadWatch& watch) {
    user.Click(main_ids::kLoad);
    watch.Settle(user.dialog(), testbed::kUiStepTimeoutMs);
    EXPECT_EQ(SelectedData(user, control::kScanType), 8);
    EXPECT_EQ(SelectedData(user, control::kResolution), 600);
    EXPECT_EQ(SelectedData(user, control::kPaperSize), 0);
    EXPECT_EQ(SelectedData(user, control::kUnit), 1);
    EXPECT_EQ(IsDlgButtonChecked(user.dialog(), control::kAdjustManual), BST_CHECKED);
    EXPECT_EQ(user.Text(main_ids::kFavouriteName), "Office.DAT");
    EXPECT_TRUE(IsWindowVisible(user.Control(main_ids::kTabs))) << "manual adjustment shows the panel";
    // Without a scanner the preview area is empty and the pane keeps a crop's size
    // within it: the position is the file's.
    const CropRect now = dialog_.GetCropRect();
    EXPECT_DOUBLE_EQ(now.left, 10);
    EXPECT_DOUBLE_EQ(now.top, 20);
    EXPECT_TRUE(user.SavePicture("MainDialogTest", "favourite_loaded"));
  });
  EXPECT_EQ(site_.settings.Dword("AdjustBrightness"), 30);
  EXPECT_EQ(site_.settings.Dword("Resolution"), 600);
  std::string folder;
  site_.settings.ReadString("SettingFolderPath", "", &folder);
  EXPECT_EQ(folder, file.folder());
  // The streamed part is evaluated only when the check fails, that is when there is at least one
  // box, so front() is never called on an empty list.
  EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().text;
}

// Three files that have to be refused, each with one message: the dialog keeps its scan type, the
// setting keeps its value and no name is shown.
TEST_F(MainDialogTest, LoadOfAForeignOrDamagedFileChangesNothing) {
  const FavoriteBytes good = EncodeFavoriteRecord(BuildFavoriteRecord(3, site_.settings, FavoriteCrop{}));
  FavoriteRecord other{};
  ASSERT_TRUE(DecodeFavoriteRecord(good.data(), good.size(), &other));
  // Index 3 is the model whose files the dialog accepts, as in the tests above. The record is
  // decoded, changed and encoded again, so the bytes are well formed and differ only in content.
  other.modelIndex = 4;
  other.head[1] = 8;
  const FavoriteBytes foreign = EncodeFavoriteRecord(other);
  const struct {
    const char* label;
    const char* name;
    const uint8_t* data;
    size_t size;
  } kCases[] = {
      {"short file", "short.dat", good.data(), 100},
      {"other model", "other.dat", foreign.data(), foreign.size()},
      {"not a favourites name", "good.txt", good.data(), good.size()},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    TempFile file(c.name);
    file.Write(c.data, c.size);
    site_.fileDialogs.path = file.path();
    // Written anew for each case, so that a case which did change the setting cannot spoil the
    // ones after it.
    site_.settings.WriteDword("ColorMode", 24);
    g_boxes.clear();
    RunWhileDriven([&](UiDriver& user, UiThreadWatch& watch) {
      user.Click(main_ids::kLoad);
      watch.Settle(user.dialog(), testbed::kUiStepTimeoutMs);
      EXPECT_EQ(SelectedData(user, control::kScanType), 24);
      EXPECT_EQ(user.Text(main_ids::kFavouriteName), "");
    });
    // Closed inside the loop, so the next case opens a new window, and so the setting below is
    // checked after closing, when the dialog has had its chance to write.
    dialog_.DestroyWindow();
    EXPECT_EQ(site_.settings.Dword("ColorMode"), 24);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].caption, "tessaline 7310MF");
  }
}

// Every value set here differs from its default, and Default has to bring back the settings, the
// controls and the panel in the open window, not only at the next opening.
TEST_F(MainDialogTest, DefaultReturnsTheSettingsControlsAndPanelToTheirStart) {
  ASSERT_EQ(ResetSettings(site_.settings, true), 0);
  site_.settings.WriteDword("ColorMode", 24);
  site_.settings.WriteDword("Resolution", 600);
  site_.settings.WriteDword("Scale", 200);
  site_.settings.WriteDword("AdjustMode", 1);
  site_.settings.WriteDword("AdjustBrightness", 40);
  site_.settings.WriteDword("AdjustHue", 20);
  site_.settings.WriteDword("ImageMirror", 1);
  site_.settings.WriteDword("Unit", 1);
  RunWhileDriven([&](UiDriver& user, UiThreadWatch& watch) {
    user.Click(main_ids::kDefault);
    watch.Settle(user.dialog(), testbed::kUiStepTimeoutMs);
    EXPECT_EQ(SelectedData(user, control::kScanType), 1);
    EXPECT_EQ(SelectedData(user, control::kResolution), 300);
    EXPECT_EQ(SelectedData(user, control::kUnit), 2);
    EXPECT_EQ(user.Text(control::kScale), "100");
    EXPECT_EQ(IsDlgButtonChecked(user.dialog(), control::kAdjustAuto), BST_CHECKED);
    EXPECT_EQ(TabCount(user.dialog()), 1) << "black and white has one tab";
    EXPECT_EQ(user.Text(main_ids::kFavouriteName), "");
  });
  // The start values are not all zero: ColorMode is 1, Unit 2, and Resolution and Scale have
  // numbers of their own. The list also covers settings which the checks on the controls above do
  // not see, such as the hue and the mirror.
  const struct {
    const char* setting;
    int32_t value;
  } kExpected[] = {{"ADF_Mode", 0},         {"ColorMode", 1},   {"Resolution", 300},         {"Scale", 100},
                   {"AdjustMode", 0},       {"Rotation", 0},    {"RotateBackSide", 0},       {"ImageMirror", 0},
                   {"AdjustColorReverse", 0}, {"Unit", 2},      {"AdjustBrightness", 0},     {"AdjustHue", 0}};
  for (const auto& e : kExpected) {
    SCOPED_TRACE(e.setting);
    EXPECT_EQ(site_.settings.Dword(e.setting), e.value);
  }
}

// A pixel of a window as the screen shows it once it shows `expected`, or after a time-out
// what it shows then: the window's thread paints, and the screen takes the picture, a
// little after the change.
COLORREF ScreenPixel(HWND window, POINT at, COLORREF expected) {
  // `at` comes in client coordinates and is a copy, so the caller's point stays as it was.
  ClientToScreen(window, &at);
  const ULONGLONG deadline = GetTickCount64() + 5000;
  for (;;) {
    DWORD_PTR ignored = 0;
    // An empty message is answered only when the window's thread gets round to its messages, which
    // gives it a chance to paint. The time-out keeps a busy thread from holding up this one for
    // good.
    SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 2000, &ignored);
    HDC screen = GetDC(nullptr);
    const COLORREF colour = GetPixel(screen, at.x, at.y);
    ReleaseDC(nullptr, screen);
    // After the deadline the colour found is returned all the same, so the caller's comparison
    // fails and prints what was really on the screen.
    if (colour == expected || GetTickCount64() >= deadline) return colour;
    Sleep(50);
  }
}

// The levels slider's track between its handles: the slider's background.
COLORREF TrackColour(HWND panel, int slider, COLORREF expected) {
  HWND window = GetDlgItem(panel, slider);
  RECT client{};
  GetClientRect(window, &client);
  // Three eighths across, on the second pixel row: in a slider 160 pixels wide that is the point
  // 60,1.
  return ScreenPixel(window, POINT{client.right * 3 / 8, 1}, expected);
}

// Opens the levels page once per case and checks two signs of the theme: the tab-page texture of
// the panel, and the sliders' background, which is white with a theme and the button face colour
// without.
TEST_F(MainDialogTest, ThemedDrawingGivesThePanelTabBackgroundsAndWhiteSliderTracks) {
  constexpr int kLevelsPage = 3;
  constexpr int kInputLevels = 2036;
  constexpr int kOutputLevels = 2035;
  const COLORREF white = RGB(255, 255, 255);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  // If the face colour were white itself, the two looks could not be told apart and the pixel
  // checks would mean nothing.
  ASSERT_NE(face, white);
  const struct {
    const char* label;
    bool themedAtStart;
    // When this is set, WM_THEMECHANGED is sent to the open window. In the last row the site then
    // reports a theme, but its theme version flag is off, so the classic look has to stay.
    bool changeMessage;
    bool themeVersion;
    bool themedAfterChange;
    bool themedAtEnd;
  } kCases[] = {
      {"themed from the start", true, false, true, true, true},
      {"classic from the start", false, false, true, false, false},
      {"a theme switched on", false, true, true, true, true},
      {"the theme switched off", true, true, true, false, false},
      {"a version without themes keeps its look", false, true, false, true, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    // The panel has to be visible and on the levels page in every round, so all three settings are
    // written again before each opening.
    site_.settings.WriteDword("ColorMode", 24);
    site_.settings.WriteDword("AdjustMode", 1);
    site_.settings.WriteDword("AdjustTabSelect", kLevelsPage);
    site_.themed = c.themedAtStart;
    site_.themeVersion = c.themeVersion;
    site_.themedAfterChange = c.themedAfterChange;
    RunWhileDriven([&](UiDriver& user, UiThreadWatch& watch) {
      HWND panel = dialog_.adjustPanel();
      ASSERT_TRUE(IsWindowVisible(GetDlgItem(panel, kInputLevels))) << "the levels page is shown";
      if (c.changeMessage) {
        // Sent, not posted: the dialog's answer of 1 is part of the check, and the change has been
        // handled by the time the call returns.
        EXPECT_EQ(SendMessageA(user.dialog(), WM_THEMECHANGED, 0, 0), 1);
        watch.Settle(user.dialog(), testbed::kUiStepTimeoutMs);
      }
      EXPECT_EQ(IsThemeDialogTextureEnabled(panel) != FALSE, c.themedAtEnd) << "tab-page background";
      const COLORREF track = c.themedAtEnd ? white : face;
      EXPECT_EQ(TrackColour(panel, kInputLevels, track), track) << c.label;
      EXPECT_EQ(TrackColour(panel, kOutputLevels, track), track) << c.label;
      if (c.themedAtEnd && c.changeMessage) {
        EXPECT_TRUE(user.SavePicture("MainDialogTest", "themed_levels_page"));
      }
    });
    dialog_.DestroyWindow();
  }
}

// An out-of-range number typed on the panel raises a message, and the next tab change after it is
// taken back so that the user stays with the field. The change after that one has to go through.
TEST_F(MainDialogTest, RangeMessageOnThePanelKeepsTheTabOnce) {
  site_.settings.WriteDword("ColorMode", 24);
  site_.settings.WriteDword("AdjustMode", 1);
  site_.settings.WriteDword("AdjustTabSelect", 0);
  RunWhileDriven([&](UiDriver& user, UiThreadWatch& watch) {
    // A second driver works the panel's own controls. It shares the watch, so settling still
    // covers the one thread that runs both windows.
    UiDriver panel(dialog_.adjustPanel(), &watch);
    ASSERT_TRUE(panel.SetText(2050, "150"));
    watch.Settle(user.dialog(), testbed::kUiStepTimeoutMs);
    // 150 lies outside -100 to 100, so Enter brings up the one box that is checked after the loop.
    EXPECT_TRUE(panel.SendKey(2050, VK_RETURN));
    watch.Settle(user.dialog(), testbed::kUiStepTimeoutMs);
    // The first attempt to leave: tab 0 has to be selected again and page 0 still shown. The same
    // call is repeated below and then reaches page 3.
    PickTab(user.dialog(), 3);
    watch.Settle(user.dialog(), testbed::kUiStepTimeoutMs);
    EXPECT_EQ(TabCtrl_GetCurSel(user.Control(main_ids::kTabs)), 0) << "the tab change after the message is undone";
    EXPECT_EQ(dialog_.adjustPanelDialog().currentPage(), 0);
    PickTab(user.dialog(), 3);
    watch.Settle(user.dialog(), testbed::kUiStepTimeoutMs);
    EXPECT_EQ(dialog_.adjustPanelDialog().currentPage(), 3) << "only once";
  });
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_THAT(g_boxes[0].text, HasSubstr("[ -100, 100 ]"));
  EXPECT_EQ(g_boxes[0].caption, "tessaline 7310MF");
}

// Enter does nothing to the window, while Escape and the Close button each add one request to the
// host. Neither closes the window, since closing is left to the host.
TEST_F(MainDialogTest, EnterNeverClosesAndEscapeOrCloseAskTheHost) {
  RunWhileDriven([&](UiDriver& user, UiThreadWatch&) {
    EXPECT_TRUE(user.SavePicture("MainDialogTest", "empty"));
    user.SendKey(control::kAdjustAuto, VK_RETURN);
    EXPECT_TRUE(user.IsOpen());
    EXPECT_TRUE(IsWindowVisible(user.dialog()));
    EXPECT_EQ(site_.closeRequests, 0);
    user.SendKey(control::kAdjustAuto, VK_ESCAPE);
    EXPECT_EQ(site_.closeRequests, 1);
    user.Click(main_ids::kClose);
    EXPECT_EQ(site_.closeRequests, 2);
    EXPECT_TRUE(user.IsOpen()) << "the window stays until the host disables the source";
    EXPECT_TRUE(IsWindowVisible(user.dialog()));
  });
}

// The command from the system menu opens the site's connection dialog. The first answer is a
// cancel, which leads to no close request; the second is OK, which leads to exactly one.
TEST_F(MainDialogTest, SystemMenuChoiceClosesOnlyAfterOk) {
  RunWhileDriven([&](UiDriver& user, UiThreadWatch& watch) {
    SendMessageA(user.dialog(), WM_SYSCOMMAND, main_ids::kSelectScannerCommand, 0);
    EXPECT_EQ(site_.connectionDialogs, 1);
    EXPECT_EQ(site_.closeRequests, 0) << "cancelled";
    site_.connectionAnswer = true;
    SendMessageA(user.dialog(), WM_SYSCOMMAND, main_ids::kSelectScannerCommand, 0);
    watch.Settle(user.dialog(), testbed::kUiStepTimeoutMs);
    EXPECT_EQ(site_.connectionDialogs, 2);
    EXPECT_EQ(site_.closeRequests, 1);
  });
  // The site noted during its modal dialog whether a command was marked as running. The mark has
  // to be set then and cleared once the command is over.
  EXPECT_TRUE(site_.commandRunningInModal) << "the host cannot disable the source under the dialog";
  EXPECT_FALSE(site_.commandRunning);
}

TEST_F(MainDialogTest, AboutBoxRunsAsACommand) {
  RunWhileDriven([&](UiDriver& user, UiThreadWatch& watch) {
    // Posted, so that the command goes through the message loop like any queued one and the
    // driver's thread does not wait inside the call while the box is up.
    PostMessageA(user.dialog(), WM_COMMAND, MAKEWPARAM(main_ids::kAbout, BN_CLICKED), 0);
    watch.Settle(user.dialog(), testbed::kUiStepTimeoutMs);
  });
  EXPECT_EQ(site_.aboutBoxes, 1);
  EXPECT_TRUE(site_.commandRunningInModal);
  EXPECT_FALSE(site_.commandRunning);
}

// Gives screen coordinates, so sizes of the dialog and of its children can be compared directly.
// If the window is gone the rectangle stays empty.
RECT WindowRectOf(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

// Measures the dialog at the normal size, opens it again at 1.5 and compares. The cast cuts off
// the fraction: a width of 75 has to become 112, not 113.
TEST_F(MainDialogTest, RatioScalesTheDialogAndItsChildren) {
  RECT dialogAtOne{}, scanAtOne{}, boxAtOne{};
  RunWhileDriven([&](UiDriver& user, UiThreadWatch&) {
    dialogAtOne = WindowRectOf(user.dialog());
    scanAtOne = WindowRectOf(user.Control(main_ids::kScan));
    boxAtOne = WindowRectOf(user.Control(control::kScanType));
  });
  // The first window has to go before the new ratio is set, so that the second run builds the
  // dialog anew with it.
  dialog_.DestroyWindow();
  site_.ratio = 1.5;
  RunWhileDriven([&](UiDriver& user, UiThreadWatch&) {
    const RECT dialog = WindowRectOf(user.dialog());
    const RECT scan = WindowRectOf(user.Control(main_ids::kScan));
    const RECT box = WindowRectOf(user.Control(control::kScanType));
    EXPECT_EQ(dialog.right - dialog.left, static_cast<int>((dialogAtOne.right - dialogAtOne.left) * 1.5));
    EXPECT_EQ(dialog.bottom - dialog.top, static_cast<int>((dialogAtOne.bottom - dialogAtOne.top) * 1.5));
    EXPECT_EQ(scan.right - scan.left, static_cast<int>((scanAtOne.right - scanAtOne.left) * 1.5));
    EXPECT_EQ(scan.bottom - scan.top, static_cast<int>((scanAtOne.bottom - scanAtOne.top) * 1.5));
    EXPECT_EQ(box.right - box.left, static_cast<int>((boxAtOne.right - boxAtOne.left) * 1.5));
    EXPECT_EQ(box.bottom - box.top, boxAtOne.bottom - boxAtOne.top) << "drop-down boxes keep their height";
    EXPECT_TRUE(user.SavePicture("MainDialogTest", "ratio_1_5"));
  });
}

// The stored text is "left,top". A position on the screen is used as it is and written back on
// closing; one at 5000 is not used.
TEST_F(MainDialogTest, StoredPositionIsUsedOnlyWhileReachable) {
  site_.settings.WriteString("MainWindowPos", "40,30");
  RunWhileDriven([&](UiDriver& user, UiThreadWatch&) {
    const RECT rect = WindowRectOf(user.dialog());
    EXPECT_EQ(rect.left, 40);
    EXPECT_EQ(rect.top, 30);
  });
  dialog_.DestroyWindow();
  std::string stored;
  site_.settings.ReadString("MainWindowPos", "", &stored);
  EXPECT_EQ(stored, "40,30") << "written back on closing";

  // beyond the screen: centred instead
  site_.settings.WriteString("MainWindowPos", "5000,10");
  RunWhileDriven([&](UiDriver& user, UiThreadWatch&) { EXPECT_NE(WindowRectOf(user.dialog()).left, 5000); });
}

// Many hosts pass a hidden window of their own: one the user cannot see is no place to
// centre on, so the dialog comes up in the middle of the screen (not at the corner a
// small hidden window sits in), and that is where it is remembered. A host window that is
// shown is the reference.
TEST_F(MainDialogTest, CentredOnTheHostWindowOnlyWhileTheUserSeesIt) {
  // A first run only measures the dialog, since the expected positions below are worked out from
  // its size.
  SIZE dialog{};
  RunWhileDriven([&](UiDriver& user, UiThreadWatch&) {
    const RECT r = WindowRectOf(user.dialog());
    dialog = SIZE{r.right - r.left, r.bottom - r.top};
  });
  dialog_.DestroyWindow();
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  ASSERT_LT(dialog.cx, screenWidth);
  ASSERT_LT(dialog.cy, screenHeight);
  const POINT onScreen{(screenWidth - dialog.cx) / 2, (screenHeight - dialog.cy) / 2};
  // A host window off the screen's centre by a quarter of the room the dialog leaves, so
  // that the dialog centred on it still fits the screen.
  const int dx = (screenWidth - dialog.cx) / 4;
  // With a screen of 1024 x 768 and a dialog of 624 x 568, dx is 100 and dy 50. The host window
  // then covers 200,100 to 1024,768 and the dialog centred on it belongs at 300,150, against
  // 200,100 when centred on the screen. The two differ, so each case can tell which reference was
  // used.
  const int dy = (screenHeight - dialog.cy) / 4;
  ASSERT_GT(dx, 0);
  ASSERT_GT(dy, 0);
  const RECT offCentre{2 * dx, 2 * dy, screenWidth, screenHeight};
  const POINT onOffCentre{offCentre.left + (offCentre.right - offCentre.left - dialog.cx) / 2,
                          offCentre.top + (offCentre.bottom - offCentre.top - dialog.cy) / 2};
  const struct {
    const char* label;
    bool hostWindow;
    RECT rect;
    bool shown;
    POINT expected;
  } kCases[] = {
      {"no host window", false, {}, false, onScreen},
      {"hidden host window in the screen's corner", true, {0, 0, 320, 240}, false, onScreen},
      {"hidden host window off the centre", true, offCentre, false, onScreen},
      {"shown host window off the centre", true, offCentre, true, onOffCentre},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    HWND host = nullptr;
    if (c.hostWindow) {
      // A popup without WS_VISIBLE starts hidden and has no frame, so its rectangle is exactly the
      // one in the table. It is created on the test's thread, which is also the one that has to
      // destroy it.
      host = CreateWindowExA(0, "STATIC", "host", WS_POPUP, c.rect.left, c.rect.top, c.rect.right - c.rect.left,
                             c.rect.bottom - c.rect.top, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
      ASSERT_NE(host, nullptr);
      if (c.shown) ShowWindow(host, SW_SHOWNOACTIVATE);
    }
    site_.hostWindow = host;
    // Each closing stores the position, so it is emptied here; otherwise the next case would open
    // where the last one ended instead of being centred.
    site_.settings.WriteString("MainWindowPos", "");
    RECT placed{};
    RunWhileDriven([&](UiDriver& user, UiThreadWatch&) { placed = WindowRectOf(user.dialog()); });
    // The dialog is closed before its host window is destroyed, and the position is read only
    // after that, because it is written on closing.
    dialog_.DestroyWindow();
    site_.hostWindow = nullptr;
    if (host != nullptr) DestroyWindow(host);
    EXPECT_EQ(placed.left, c.expected.x);
    EXPECT_EQ(placed.top, c.expected.y);
    std::string stored;
    site_.settings.ReadString("MainWindowPos", "", &stored);
    EXPECT_EQ(stored, std::to_string(c.expected.x) + "," + std::to_string(c.expected.y));
  }
}

// The worker has to be running while the dialog is open, or the check after closing would prove
// nothing.
TEST_F(MainDialogTest, WorkerIsStoppedBeforeTheStateIsSaved) {
  RunWhileDriven([&](UiDriver&, UiThreadWatch&) { EXPECT_TRUE(dialog_.preview().reprocessRunning()); });
  // Drops the entries made up to now, so that the list holds only what closing adds: one access to
  // the state, with the worker no longer running.
  site_.workerRanAtStateAccess.clear();
  dialog_.DestroyWindow();
  EXPECT_THAT(site_.workerRanAtStateAccess, ElementsAre(false));
}

// The order of the calls counts: the library is loaded, started, shut down and only then freed,
// once per window. For the one host name set below, not even the library is loaded.
TEST_F(MainDialogTest, GdiplusStartsOncePerWindowExceptForOneHost) {
  RunWhileDriven([&](UiDriver&, UiThreadWatch&) {});
  dialog_.DestroyWindow();
  EXPECT_THAT(site_.library.calls, ElementsAre("LoadLibrary", "GdiplusStartup", "GdiplusShutdown 5A17", "FreeLibrary"));

  site_.library.calls.clear();
  site_.hostName = "acd fotocanvas 2.0";
  RunWhileDriven([&](UiDriver&, UiThreadWatch&) {});
  dialog_.DestroyWindow();
  EXPECT_TRUE(site_.library.calls.empty());
}

// The commands through the dialog: what each tells the host, which codes are shown, and
// which ask the host to close the source.
TEST_F(MainDialogTest, CommandsReportTheirCodesAndCloseOnlyAfterFatalOnes) {
  const struct {
    const char* label;
    int command;
    int32_t paperSize;
    bool paper;
    int feederStatus;
    std::vector<int> errors;
    int closeRequests;
    int announced;
  } kCases[] = {
      {"scan of a standard size does not ask the feeder", main_ids::kScan, 1, true, 5, {}, 0, 1},
      {"scan of the custom size with paper in the feeder", main_ids::kScan, 0, true, 0, {0x1002}, 0, 0},
      {"scan whose feeder cannot be asked", main_ids::kScan, 0, false, 5, {5}, 1, 0},
      {"preview with paper in the feeder", main_ids::kPreview, 1, true, 0, {0x1000}, 0, 0},
      {"preview whose feeder cannot be asked", main_ids::kPreview, 1, false, 5, {5}, 1, 0},
      {"zoom without a preview does nothing", main_ids::kZoom, 0, true, 5, {}, 0, 0},
      {"zoom undo without a zoom does nothing", main_ids::kZoomUndo, 0, true, 5, {}, 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    site_.settings.WriteDword("DocumentSize", c.paperSize);
    site_.feederPaper = c.paper;
    site_.feederStatus = c.feederStatus;
    // The site outlives the cases, so its records are reset by hand. A `transferAnnounced` left
    // over from the first row would make the dialog ignore the later scans.
    site_.errors.clear();
    site_.closeRequests = 0;
    site_.announced = 0;
    site_.transferAnnounced = false;
    RunWhileDriven([&](UiDriver& user, UiThreadWatch& watch) {
      Press(user, watch, c.command);
      EXPECT_TRUE(user.IsOpen());
    });
    EXPECT_EQ(site_.errors, c.errors);
    EXPECT_EQ(site_.closeRequests, c.closeRequests);
    EXPECT_EQ(site_.announced, c.announced);
    EXPECT_FALSE(site_.commandRunning);
    dialog_.DestroyWindow();
  }
}

// Whether the host still has the announced pages to take is the engine's word; once the
// host took or gave them up, Scan announces again, with the dialog open all along.
TEST_F(MainDialogTest, ScanIsIgnoredWhileItsPagesAreAnnounced) {
  // Two presses in a row have to give one announcement. The flag is then cleared from here, as the
  // host's reset would do, and the third press counts again.
  RunWhileDriven([&](UiDriver& user, UiThreadWatch& watch) {
    Press(user, watch, main_ids::kScan);
    Press(user, watch, main_ids::kScan);
    EXPECT_EQ(site_.announced, 1) << "the host has not taken the pages yet";
    site_.transferAnnounced = false;  // e.g. the host reset the pending transfers
    Press(user, watch, main_ids::kScan);
    EXPECT_EQ(site_.announced, 2);
  });
}

// Pumps the dialog's messages as the host does for up to `limitMs` or until a timer tick
// for the dialog or one of its children (the adjustment panel's read-out) came; whether
// one came.
bool TimerTickWithin(CDlgUiMain& dialog, DWORD limitMs) {
  const DWORD start = GetTickCount();
  // The difference of two unsigned tick counts stays right even when the counter wraps round to
  // zero in between.
  while (GetTickCount() - start < limitMs) {
    // Waits at most 20 ms at a time, so the limit is looked at regularly even when no message
    // comes.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    MSG msg;
    // The queue is emptied completely, because the wait above returns only for input that is new
    // since the last look, not for messages left lying there.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_TIMER &&
          (msg.hwnd == dialog.GetSafeHwnd() || IsChild(dialog.GetSafeHwnd(), msg.hwnd))) {
        // The tick has been taken off the queue but is not dispatched; the caller only wants to
        // know that it came.
        return true;
      }
      // The dialog sees each message first, and only those it does not use itself are translated
      // and dispatched, as in the host's loop.
      if (!dialog.PreTranslateDialogMessage(&msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
    }
  }
  return false;
}

// Every tick reaches the source as a MSG_PROCESSEVENT from the host: a hidden window's
// ticks would keep the host from ever looking idle to the keep-alive query.
TEST_F(MainDialogTest, PaneTimerTicksOnlyWhileTheWindowIsShown) {
  // This test needs no driver: it creates the window on its own thread, hidden because of the
  // `false`, and pumps the messages itself.
  ASSERT_TRUE(dialog_.CreateForHost(nullptr, false));
  EXPECT_FALSE(TimerTickWithin(dialog_, 300)) << "made hidden";
  dialog_.ShowWindow(SW_SHOW);
  // The 5000 ms are an upper limit only; the call returns with the first tick.
  EXPECT_TRUE(TimerTickWithin(dialog_, 5000));
  dialog_.ShowWindow(SW_HIDE);
  // The result is ignored on purpose. A tick queued before the window was hidden may still come
  // out here, and it must not count against the check that follows.
  TimerTickWithin(dialog_, 50);  // a tick already queued
  EXPECT_FALSE(TimerTickWithin(dialog_, 300)) << "hidden by a transfer";
}

// Global because the help handler is a plain function without a place for the test's own data.
std::vector<std::string> g_helpFiles;
HWND RecordHelp(HWND, const char* file, UINT, uintptr_t) {
  g_helpFiles.push_back(file ? file : "");
  return nullptr;
}

// The first press comes while the site has no help file and must not reach the handler; the second
// comes after a path has been set. One entry in the list therefore proves both halves.
TEST_F(MainDialogTest, HelpOpensTheFileBesideTheSourceOrNothing) {
  g_helpFiles.clear();
  tanz::SetHtmlHelpHandler(&RecordHelp);
  RunWhileDriven([&](UiDriver& user, UiThreadWatch& watch) {
    Press(user, watch, main_ids::kHelp);
    site_.helpFile = "C:\\scan\\T7310THP.chm";
    Press(user, watch, main_ids::kHelp);
  });
  // The handler is a setting of the whole process, so it is taken out again before other tests
  // run.
  tanz::SetHtmlHelpHandler(nullptr);
  EXPECT_THAT(g_helpFiles, ElementsAre("C:\\scan\\T7310THP.chm"));
}

// The screen's pixels of a rectangle of the dialog's client area, top line first.
std::vector<COLORREF> ScreenPixels(HWND dialog, RECT rect) {
  // A RECT is two points in a row, which is why it can be passed as an array of two; with no
  // target window the result is in screen coordinates.
  MapWindowPoints(dialog, nullptr, reinterpret_cast<POINT*>(&rect), 2);
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  std::vector<COLORREF> pixels;
  tanz::WindowDc screen(nullptr);
  tanz::UniqueCreatedDc memory(CreateCompatibleDC(screen.get()));
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  // A negative height makes the bitmap run from top to bottom, so the first pixel in memory is the
  // top left one, the order promised to the caller.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  tanz::UniqueBitmap section(CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  // A failure gives an empty vector, which the caller notices by comparing the size with width
  // times height.
  if (!screen || !memory || !section) return pixels;
  // Declared after the bitmap and the memory DC, so it is undone first: the bitmap is out of the
  // DC again before either is deleted.
  tanz::ScopedSelectObject selected(memory.get(), section.get());
  if (!BitBlt(memory.get(), 0, 0, width, height, screen.get(), rect.left, rect.top, SRCCOPY)) return pixels;
  // GDI may still hold the copy back in its batch; it has to be carried out before the bits are
  // read directly.
  GdiFlush();
  const auto* bgrx = static_cast<const uint8_t*>(bits);
  // With 32 bits per pixel the lines have no padding, so one index runs through the whole picture.
  // The bytes lie as blue, green, red, unused.
  for (int i = 0; i < width * height; ++i) pixels.push_back(RGB(bgrx[4 * i + 2], bgrx[4 * i + 1], bgrx[4 * i]));
  return pixels;
}

// Goes through all twelve combinations in one window. Each time the expected picture is composed
// in memory and compared, pixel by pixel, with what the screen shows.
TEST_F(MainDialogTest, OrientationPictureFollowsRotationFeederAndBackSide) {
  // The picture numbers of the resource library: page turned as chosen, one side or both,
  // the back side turned over or not.
  const struct {
    int32_t rotation;
    int32_t feeder;
    int32_t backTurned;
    int picture;
  } kCases[] = {
      {0, 0, 0, 8030}, {2, 0, 0, 8021}, {4, 0, 0, 8024}, {6, 0, 0, 8027},
      {0, 1, 0, 8032}, {2, 1, 0, 8022}, {4, 1, 0, 8025}, {6, 1, 0, 8029},
      {0, 1, 1, 8031}, {2, 1, 1, 8023}, {4, 1, 1, 8026}, {6, 1, 1, 8028},
  };
  constexpr int kWidth = 52;
  constexpr int kHeight = 26;
  RunWhileDriven([&](UiDriver& user, UiThreadWatch& watch) {
    HWND dialog = user.dialog();
    RECT slot{};
    GetWindowRect(user.Control(main_ids::kOrientationSlot), &slot);
    // The slot's rectangle comes in screen coordinates and is turned into the dialog's, the ones
    // in which ScreenPixels takes its rectangle.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&slot), 2);
    // Centres the 52 x 26 area in the slot: with a slot from 100 to 200 the left edge is (300 -
    // 52) / 2 = 124.
    const int left = (slot.left + slot.right - kWidth) / 2;
    const int top = (slot.top + slot.bottom - kHeight) / 2;
    const RECT place{left, top, left + kWidth, top + kHeight};
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // Collects the pictures of the earlier cases, so that a picture shown for two different
    // settings is caught.
    std::vector<std::vector<COLORREF>> seen;
    for (const auto& c : kCases) {
      SCOPED_TRACE(::testing::Message() << "rotation " << c.rotation << " feeder " << c.feeder << " back "
                                      << c.backTurned);
      ASSERT_TRUE(user.SelectByData(control::kFeeder, c.feeder));
      watch.Settle(dialog, testbed::kUiStepTimeoutMs);
      const bool checked = IsDlgButtonChecked(dialog, control::kRotateBackSide) == BST_CHECKED;
      // With feeder 0 the check box is disabled and a click would do nothing, so it is left out.
      // Otherwise the box is clicked only when it differs from the row, since each click turns it
      // over.
      if (c.feeder != 0 && checked != (c.backTurned != 0)) {
        user.Click(control::kRotateBackSide);
        watch.Settle(dialog, testbed::kUiStepTimeoutMs);
        EXPECT_EQ(site_.settings.Dword("RotateBackSide"), c.backTurned);
      }
      ASSERT_TRUE(user.SelectByData(control::kRotation, c.rotation));
      watch.Settle(dialog, testbed::kUiStepTimeoutMs);
      // Forces a complete repaint, children included, so the comparison does not depend on which
      // parts the dialog chose to redraw after the change.
      RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
      watch.Settle(dialog, testbed::kUiStepTimeoutMs);

      // The picture centred on the dialog's face colour, its shadow blended with it.
      CMyDibSection2 expected;
      CMyDibSection2 picture;
      ASSERT_EQ(expected.CreateDib(24, kHeight, kWidth, 96), 0);
      expected.Fill(face);
      ASSERT_EQ(picture.LoadImageResource(c.picture, 24), 0);
      ASSERT_NE(picture.pixels(), nullptr);
      ASSERT_LE(picture.width(), kWidth);
      // The expected area is already filled with the face colour, and the picture is laid over it
      // in the middle: one 40 wide would start at (52 - 40) / 2 = 6.
      expected.AlphaComposite((kWidth - picture.width()) / 2, picture.width(), picture.height(), picture);

      // Wine hands a window's drawing to the display a little later: look again until the
      // picture is there or the step's time is up.
      std::vector<COLORREF> shown;
      // Starts at -1 so that the loop runs at least once and does not sleep before its first look.
      // 0 ends it; a positive count at the time limit makes the check after the loop fail.
      int wrong = -1;
      for (const DWORD start = GetTickCount(); wrong != 0 && GetTickCount() - start < testbed::kUiStepTimeoutMs;) {
        if (wrong > 0) Sleep(20);
        shown = ScreenPixels(dialog, place);
        ASSERT_EQ(shown.size(), static_cast<size_t>(kWidth * kHeight));
        wrong = 0;
        for (int y = 0; y < kHeight; ++y) {
          // The address is asked for line by line, so this comparison does not depend on how the
          // lines are stored in memory.
          const uint8_t* line = expected.LineAddress(y, 0);
          for (int x = 0; x < kWidth; ++x) {
            const COLORREF want = RGB(line[3 * x + 2], line[3 * x + 1], line[3 * x]);
            if (shown[y * kWidth + x] != want) ++wrong;
          }
        }
      }
      EXPECT_EQ(wrong, 0);
      // None of the pictures is purple: a pixel with much more red and blue than green is
      // the transparent magenta blended into an edge.
      const auto tinted = std::count_if(shown.begin(), shown.end(), [](COLORREF colour) {
        return GetRValue(colour) > GetGValue(colour) + 32 && GetBValue(colour) > GetGValue(colour) + 32;
      });
      EXPECT_EQ(tinted, 0) << "pixels tinted with magenta";
      // Whole pictures are compared here: one differing pixel is enough to make two cases
      // distinct.
      EXPECT_EQ(std::count(seen.begin(), seen.end(), shown), 0) << "the same picture as another case";
      seen.push_back(shown);
      testbed::SaveDialogPicture(dialog, "OrientationPictureFollowsRotationFeederAndBackSide",
                                 "picture_" + std::to_string(c.picture));
    }
  });
}

// The stand-in string table with `lines` in front (the first of two lines with one key
// wins) and without the lines of the `dropped` keys; the path of the copy.
std::string TableVariant(const std::string& lines, const std::vector<std::string>& dropped) {
  // Read and written in binary, so the bytes of the texts and any carriage returns come through
  // unchanged.
  std::ifstream in(testbed::PathBesideProgram("T7310STR.tbl"), std::ios::binary);
  std::string text = lines, line;
  while (std::getline(in, line)) {
    // True only when the line starts with the key and an equals sign, so dropping a key does not
    // also drop a longer one that begins with the same letters.
    const bool drop = std::any_of(dropped.begin(), dropped.end(),
                                  [&](const std::string& key) { return line.rfind(key + "=", 0) == 0; });
    if (!drop) text += line + "\n";
  }
  char folder[MAX_PATH] = "";
  GetTempPathA(sizeof(folder), folder);
  // The name is fixed, so each call overwrites the copy made before; only the latest variant can
  // be used.
  const std::string path = std::string(folder) + "main_dialog_variant.tbl";
  // The unnamed stream is closed at the end of this statement, so the file is complete before the
  // path goes back to the caller.
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// Texts from outside the program: a missing key keeps the template's text (after the
// table's report of the key), a long one
// shows whole, a '%' in one is a character; the number after a read-out's label and the
// limits after the scale warning are the program's own.
TEST_F(MainDialogTest, StringTableVariantsShowSoundTexts) {
  struct Shown {
    std::string scan, width;
    std::vector<std::string> warnings, reports;  // boxes besides the warning
  };
  const std::string kMissingKey = "Can not get StringTable.";
  // One complete round: load the table, open the window, read its texts, provoke the scale warning
  // and close. The table has to be loaded before the window opens, since the texts are read from
  // it then.
  const auto openWith = [&](const std::string& table) {
    EXPECT_EQ(tanz::TheStringTable().LoadStringTable(table.c_str()), 0);
    g_boxes.clear();
    Shown shown;
    RunWhileDriven([&](UiDriver& user, UiThreadWatch& watch) {
      shown.scan = user.Text(main_ids::kScan);
      shown.width = user.Text(main_ids::kWidth);
      // 20 is below the limit of 25, so every round brings up the warning, whatever text the table
      // gives it.
      user.SetText(control::kScale, "20");
      user.SendKey(control::kScale, VK_RETURN);
      watch.Settle(user.dialog(), testbed::kUiStepTimeoutMs);
      EXPECT_TRUE(user.IsOpen());
    });
    if (dialog_.GetSafeHwnd() != nullptr) dialog_.DestroyWindow();
    // One scale warning; a key the table lacks is reported in boxes of its own.
    for (const RecordedBox& box : g_boxes) (box.text == kMissingKey ? shown.reports : shown.warnings).push_back(box.text);
    return shown;
  };
  site_.settings.WriteDword("Resolution", 600);
  const Shown stock = openWith(testbed::PathBesideProgram("T7310STR.tbl"));
  ASSERT_THAT(stock.reports, ElementsAre());
  ASSERT_EQ(stock.width.rfind("Width:", 0), 0u) << stock.width;
  // Cuts off the six characters of "Width:", which the line above has made sure are there. What is
  // left is the part the program adds itself, and it has to follow every variant of the label.
  const std::string number = stock.width.substr(6);  // " 21.59" or the like
  ASSERT_FALSE(number.empty());
  const std::string limits = " [ 25, 400 ]";

  const std::string longText(600, 'L');
  const struct {
    const char* label;
    std::string lines;
    std::vector<std::string> dropped;
    std::string scan, width, warning;  // scan empty: the template's, whatever it says
  } kCases[] = {
      {"optional keys missing", "", {"STR_BTN_SCAN", "STR_TXT_WIDTH", "STR_ERR_ILLEGAL_NUMBER"}, "", number, limits},
      {"600 characters",
       "STR_BTN_SCAN=" + longText + "\nSTR_TXT_WIDTH=" + longText + "\nSTR_ERR_ILLEGAL_NUMBER=" + longText + "\n",
       {}, longText, longText + number, longText + limits},
      {"texts with '%'",
       "STR_BTN_SCAN=100% %s%n%d\nSTR_TXT_WIDTH=Width %s%n%i%0.2f:\nSTR_ERR_ILLEGAL_NUMBER=%s%n %i, %i %%\n",
       {}, "100% %s%n%d", "Width %s%n%i%0.2f:" + number, "%s%n %i, %i %%" + limits},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    const Shown shown = openWith(TableVariant(c.lines, c.dropped));
    if (c.scan.empty()) {
      EXPECT_FALSE(shown.scan.empty()) << "the template's text stays";
      EXPECT_THAT(shown.reports, Not(IsEmpty()));
    } else {
      EXPECT_EQ(shown.scan, c.scan);
      EXPECT_THAT(shown.reports, ElementsAre());
    }
    EXPECT_EQ(shown.width, c.width);
    EXPECT_THAT(shown.warnings, ElementsAre(c.warning));
    // The clamped value is stored in every variant, so a missing or odd warning text has no
    // influence on it.
    EXPECT_EQ(site_.settings.Dword("Scale"), 25);
  }
  // The table belongs to the whole process, so the stock one is loaded again for the tests that
  // run after this one.
  EXPECT_EQ(tanz::TheStringTable().LoadStringTable(testbed::PathBesideProgram("T7310STR.tbl").c_str()), 0);
}

}  // namespace
}  // namespace tanzelot
