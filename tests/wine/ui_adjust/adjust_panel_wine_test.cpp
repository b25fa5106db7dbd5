// The image adjustment panel from the stand-in template 2004, as a child of a small host
// dialog under Wine: page scrolling and hiding, an edit's typing and commit with the
// range message, the rules that follow the scan type and the resolution, the gamma
// edit, and a curve drag stored as text. Pictures of the six pages.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "common/framework/dialog.h"
#include "common/win/message_box.h"
#include "scanner/tanzelot/ui/adjust/dlg_ui_adjust_win.h"
#include "testbed/resources/testing/stand_in_resources_suite.h"
#include "testbed/uidriver/modal_run_win.h"
#include "testbed/uidriver/ui_driver_win.h"
#include "tests/native/settings/memory_settings.h"
#include "tests/wine/ui_adjust/adjust_host_ids.h"

namespace tanzelot {
namespace {

using testbed::UiDriver;
using testbed::UiThreadWatch;

std::vector<std::string> g_boxes;
int RecordBox(HWND, const char* text, const char*, UINT) {
  g_boxes.push_back(text);
  return IDOK;
}

// Runs a function on the host dialog's thread: the driver sends this message with the
// function's address.
const UINT kRunOnUiThread = WM_APP + 7;

class AdjustHost : public tanz::CDialog {
 public:
  AdjustHost(MemorySettings& settings, HMODULE resources, double ratio = 1.0)
      : CDialog(IDD_ADJUST_HOST), panel(MakeHost(settings, ratio)), resources_(resources) {}

  CDlgUiAdjust panel;
  int reprocessRequests = 0;

 protected:
  BOOL OnInitDialog() override {
    panel.SetResourceModule(resources_);
    panel.Create(GetSafeHwnd());
    ::SetWindowPos(panel.GetSafeHwnd(), nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    panel.ShowWindow(SW_SHOW);
    panel.SelectPage(0);
    return TRUE;
  }
  INT_PTR OnDialogMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kRunOnUiThread) {
      (*reinterpret_cast<std::function<void()>*>(lParam))();
      return TRUE;
    }
    return CDialog::OnDialogMessage(message, wParam, lParam);
  }

 private:
  AdjustPanelHost MakeHost(MemorySettings& settings, double ratio) {
    AdjustPanelHost host;
    host.scaleRatio = ratio;
    host.settings = &settings;
    host.requestReprocess = [this] { ++reprocessRequests; };
    host.caption = "Scanner";
    return host;
  }
  HMODULE resources_;
};

void OnUi(UiDriver& user, std::function<void()> work) {
  SendMessageA(user.dialog(), kRunOnUiThread, 0, reinterpret_cast<LPARAM>(&work));
}


class AdjustPanel : public testbed::StandInResourcesSuite {
 protected:
  void SetUp() override {
    ExpectResourcesLoaded();
    g_boxes.clear();
    tanz::SetMessageBoxHandler(RecordBox);
  }
  void TearDown() override { tanz::SetMessageBoxHandler(nullptr); }

  template <class User>
  void Run(User user, double ratio = 1.0) {
    AdjustHost host(settings, resources_, ratio);
    host_ = &host;
    const testbed::ModalRun run = testbed::RunModalWhileDriven(host, [&](UiDriver& first, UiThreadWatch& watch) {
      // The panel is initialised inside the host's initialisation: the first dialog the
      // watch reports is the panel, its root the host.
      // Its initialisation ends after the panel's: once its thread takes messages from
      // the queue again, both are ready.
      HWND root = GetAncestor(first.dialog(), GA_ROOT);
      watch.Settle(root, testbed::kUiStepTimeoutMs);
      UiDriver dialog(root, &watch);
      UiDriver panelDriver(first.dialog(), &watch);
      user(dialog, panelDriver, watch);
      PostMessageA(root, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_TRUE(run.opened);
    host_ = nullptr;
  }

  MemorySettings settings;
  AdjustHost* host_ = nullptr;
};

bool ShownAndEnabled(HWND control) { return IsWindowVisible(control) && IsWindowEnabled(control); }

TEST_F(AdjustPanel, EachPageIsScrolledIntoViewAndTheOthersAreHidden) {
  struct Page {
    int page;
    int onPage;   // a control of the page
    int offPage;  // a control of another page
    const char* picture;
  } pages[] = {
      {0, 2050, 2052, "page0_brightness"}, {1, 2052, 2050, "page1_filter"},  {2, 2047, 2052, "page2_curve"},
      {3, 2054, 2047, "page3_levels"},     {4, 2061, 2054, "page4_balance"}, {5, 2064, 2061, "page5_hue"},
  };
  Run([&](UiDriver& dialog, UiDriver& panel, UiThreadWatch& watch) {
    for (const Page& p : pages) {
      SCOPED_TRACE(p.page);
      OnUi(dialog, [&] { host_->panel.SelectPage(p.page); });
      watch.Settle(dialog.dialog(), testbed::kUiStepTimeoutMs);
      EXPECT_TRUE(ShownAndEnabled(panel.Control(p.onPage)));
      EXPECT_FALSE(IsWindowVisible(panel.Control(p.offPage)));
      EXPECT_FALSE(IsWindowEnabled(panel.Control(p.offPage)));
      EXPECT_TRUE(ShownAndEnabled(panel.Control(2024)));
      EXPECT_EQ(settings.Dword("AdjustTabSelect"), p.page);
      EXPECT_TRUE(dialog.SavePicture(testing::UnitTest::GetInstance()->current_test_info()->name(), p.picture));
    }
  });
}

TEST_F(AdjustPanel, TypingOutOfRangeStoresTheLimitAndEnterShowsTheRange) {
  Run([&](UiDriver& dialog, UiDriver& panel, UiThreadWatch& watch) {
    // Typed: the old text selected and replaced character by character.
    SendMessageA(panel.Control(2050), EM_SETSEL, 0, -1);
    for (char c : std::string("150")) PostMessageA(panel.Control(2050), WM_CHAR, static_cast<WPARAM>(c), 1);
    // Each character posts its "text changed" after it: settle twice.
    watch.Settle(dialog.dialog(), testbed::kUiStepTimeoutMs);
    watch.Settle(dialog.dialog(), testbed::kUiStepTimeoutMs);
    EXPECT_EQ(panel.Text(2050), "150");
    EXPECT_EQ(settings.Dword("AdjustBrightness"), 100);
    EXPECT_EQ(SendMessageA(panel.Control(2025), TBM_GETPOS, 0, 0), 100);
    EXPECT_TRUE(g_boxes.empty());
    EXPECT_EQ(SendMessageA(panel.Control(2025), TBM_GETRANGEMIN, 0, 0), -100);
    EXPECT_EQ(SendMessageA(panel.Control(2025), TBM_GETRANGEMAX, 0, 0), 100);
    EXPECT_TRUE(panel.SendKey(2050, VK_RETURN));
    EXPECT_EQ(panel.Text(2050), "100");
  });
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_NE(g_boxes[0].find("[ -100, 100 ]"), std::string::npos) << g_boxes[0];
}

TEST_F(AdjustPanel, ScanTypeAndResolutionDisableTheirGroupsKeepingTheSettings) {
  settings.WriteDword("ColorMode", 1);
  settings.WriteDword("AdjustContorast", 35);
  settings.WriteDword("Resolution", 600);
  settings.WriteDword("AdjustDescreen", 1);
  Run([&](UiDriver& dialog, UiDriver& panel, UiThreadWatch& watch) {
    for (int id : {2088, 2075, 2051}) EXPECT_FALSE(IsWindowEnabled(panel.Control(id))) << id;
    EXPECT_EQ(panel.Text(2051), "0");
    OnUi(dialog, [&] { host_->panel.SelectPage(1); });
    watch.Settle(dialog.dialog(), testbed::kUiStepTimeoutMs);
    EXPECT_FALSE(IsWindowEnabled(panel.Control(2041)));
    EXPECT_EQ(SendMessageA(panel.Control(2041), CB_GETITEMDATA, SendMessageA(panel.Control(2041), CB_GETCURSEL, 0, 0), 0), 0);
  });
  EXPECT_EQ(settings.Dword("AdjustContorast"), 35);
  EXPECT_EQ(settings.Dword("AdjustDescreen"), 1);
}

TEST_F(AdjustPanel, GammaEditIsExactAndShowsTheRange) {
  Run([&](UiDriver& dialog, UiDriver& panel, UiThreadWatch& watch) {
    OnUi(dialog, [&] { host_->panel.SelectPage(3); });
    watch.Settle(dialog.dialog(), testbed::kUiStepTimeoutMs);
    EXPECT_EQ(panel.Text(2055), "1.00");
    panel.SetText(2055, "2.01");
    EXPECT_TRUE(panel.SendKey(2055, VK_RETURN));
    EXPECT_EQ(settings.Dword("AdjustGamma"), 2010);
    EXPECT_EQ(panel.Text(2055), "2.01");
    panel.SetText(2055, "0.05");
    EXPECT_TRUE(panel.SendKey(2055, VK_RETURN));
    EXPECT_EQ(settings.Dword("AdjustGamma"), 100);
    EXPECT_EQ(panel.Text(2055), "0.10");
  });
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_NE(g_boxes[0].find("[ 0.10, 9.99 ]"), std::string::npos) << g_boxes[0];
}

TEST_F(AdjustPanel, CurveDragIsStoredAsText) {
  int areaWidth = 0;
  Run([&](UiDriver& dialog, UiDriver& panel, UiThreadWatch& watch) {
    OnUi(dialog, [&] { host_->panel.SelectPage(2); });
    watch.Settle(dialog.dialog(), testbed::kUiStepTimeoutMs);
    HWND curve = panel.Control(2026);
    ASSERT_NE(curve, nullptr);
    RECT client;
    GetClientRect(curve, &client);
    const int w = client.right - 6, h = client.bottom - 6;
    areaWidth = w;
    // The middle point (128, 128) pressed and moved up by a quarter of the area.
    const int x = 3 + (w - 1) * 128 / 255, y = 3 + h - 1 - (h - 1) * 128 / 255;
    SendMessageA(curve, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageA(curve, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y - h / 4));
    SendMessageA(curve, WM_LBUTTONUP, 0, MAKELPARAM(x, y - h / 4));
    watch.Settle(dialog.dialog(), testbed::kUiStepTimeoutMs);
    EXPECT_TRUE(dialog.SavePicture(testing::UnitTest::GetInstance()->current_test_info()->name(), "curve_dragged"));
  });
  const std::string text = settings.Text("AdjustTonecurvePointPos");
  EXPECT_EQ(settings.Dword("AdjustTonecurvePointCount"), 5);
  // The pressed point is the middle one; it keeps its column as closely as the area's
  // pixels can say (an area narrower than 256 pixels gives each pixel more than one
  // value, the drag takes the pixel's first) and goes up by about a quarter.
  int x0, y0, x1, y1, x2, y2, x3, y3, x4, y4;
  ASSERT_EQ(sscanf(text.c_str(), "%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", &x0, &y0, &x1, &y1, &x2, &y2, &x3, &y3, &x4,
                   &y4), 10) << text;
  ASSERT_GT(areaWidth, 1);
  EXPECT_EQ(text.rfind("0,0,64,64,", 0), 0u) << text;
  EXPECT_LE(std::abs(x2 - 128), 255 / (areaWidth - 1)) << text;
  EXPECT_GE(y2, 128 + 255 / 4 - 4) << text;
  EXPECT_LE(y2, 128 + 255 / 4 + 4) << text;
  EXPECT_EQ(text.substr(text.find(",192,192,")), ",192,192,255,255") << text;
}

// The user's decimal separator for one test, put back after it (SetLocaleInfo updates
// what this process answers, as the control panel does), and the program's copy of it.
class CommaSeparator {
 public:
  CommaSeparator() {
    char old[8] = {};
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, old, sizeof old);
    old_ = old;
    SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, ",");
    ReadProgramDecimalSeparator();
  }
  ~CommaSeparator() {
    SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, old_.c_str());
    ReadProgramDecimalSeparator();
  }

 private:
  std::string old_;
};

TEST_F(AdjustPanel, GammaEditUnderACommaLocaleShowsAndTakesTheComma) {
  CommaSeparator comma;
  ASSERT_EQ(ProgramDecimalSeparator(), ',');
  Run([&](UiDriver& dialog, UiDriver& panel, UiThreadWatch& watch) {
    OnUi(dialog, [&] { host_->panel.SelectPage(3); });
    watch.Settle(dialog.dialog(), testbed::kUiStepTimeoutMs);
    EXPECT_EQ(panel.Text(2055), "1,00");
    panel.SetText(2055, "1,5");
    EXPECT_TRUE(panel.SendKey(2055, VK_RETURN));
    EXPECT_EQ(settings.Dword("AdjustGamma"), 1500);
    EXPECT_EQ(panel.Text(2055), "1,50");
    panel.SetText(2055, "2.25");
    EXPECT_TRUE(panel.SendKey(2055, VK_RETURN));
    EXPECT_EQ(settings.Dword("AdjustGamma"), 2250);
    EXPECT_EQ(panel.Text(2055), "2,25");
    panel.SetText(2055, "");
    EXPECT_TRUE(panel.SendKey(2055, VK_RETURN));
    EXPECT_EQ(settings.Dword("AdjustGamma"), 2250);
  });
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_NE(g_boxes[0].find("[ 0,10, 9,99 ]"), std::string::npos) << g_boxes[0];
}

TEST_F(AdjustPanel, DefaultOnTheBalancePageResetsRangeAndValues) {
  settings.WriteDword("AdjustColorBalanceSelectSMH", 7);
  settings.WriteDword("AdjustColorBalanceCR_M", 40);
  settings.WriteDword("AdjustColorBalanceYB_H", -30);
  settings.WriteDword("AdjustBrightness", 25);
  Run([&](UiDriver& dialog, UiDriver& panel, UiThreadWatch& watch) {
    OnUi(dialog, [&] { host_->panel.SelectPage(4); });
    watch.Settle(dialog.dialog(), testbed::kUiStepTimeoutMs);
    // A stored range of 7 reads as shadows and is written back as 0.
    EXPECT_EQ(settings.Dword("AdjustColorBalanceSelectSMH"), 0);
    EXPECT_EQ(SendMessageA(panel.Control(2114), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_TRUE(ShownAndEnabled(panel.Control(2061)));
    EXPECT_FALSE(IsWindowVisible(panel.Control(2131)));
    panel.Click(2115);
    watch.Settle(dialog.dialog(), testbed::kUiStepTimeoutMs);
    EXPECT_EQ(settings.Dword("AdjustColorBalanceSelectSMH"), 1);
    EXPECT_TRUE(ShownAndEnabled(panel.Control(2131)));
    EXPECT_FALSE(IsWindowVisible(panel.Control(2061)));
    panel.Click(2024);
    watch.Settle(dialog.dialog(), testbed::kUiStepTimeoutMs);
    EXPECT_EQ(SendMessageA(panel.Control(2114), BM_GETCHECK, 0, 0), BST_CHECKED);
  });
  EXPECT_EQ(settings.Dword("AdjustColorBalanceSelectSMH"), 0);
  EXPECT_EQ(settings.Dword("AdjustColorBalanceCR_M"), 0);
  EXPECT_EQ(settings.Dword("AdjustColorBalanceYB_H"), 0);
  EXPECT_EQ(settings.Dword("AdjustBrightness"), 25);  // another page's value stays
}

TEST_F(AdjustPanel, EnterOnDefaultResetsThePage) {
  settings.WriteDword("AdjustBrightness", 25);
  settings.WriteDword("AdjustSharpness", 2);
  Run([&](UiDriver&, UiDriver& panel, UiThreadWatch&) {
    EXPECT_EQ(panel.Text(2050), "25");
    EXPECT_TRUE(panel.SendKey(2024, VK_RETURN));
    EXPECT_EQ(panel.Text(2050), "0");
  });
  EXPECT_EQ(settings.Dword("AdjustBrightness"), 0);
  EXPECT_EQ(settings.Dword("AdjustSharpness"), 2);  // page 1 is not the page shown
}

RECT RectIn(HWND parent, HWND child) {
  RECT r;
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// The main dialog's ratio scales the children's places and sizes (not the combo boxes'
// heights) and the panel; the Default button keeps its scaled place on every page.
TEST_F(AdjustPanel, ScaleRatioScalesChildrenButNotComboHeights) {
  RECT plain{}, plainCombo{}, plainDefault{}, scaled{}, scaledCombo{}, scaledDefault{};
  SIZE plainPanel{}, scaledPanel{};
  const auto measure = [](UiDriver& panel, RECT* slider, RECT* combo, SIZE* size) {
    *slider = RectIn(panel.dialog(), panel.Control(2025));
    *combo = RectIn(panel.dialog(), panel.Control(2047));
    RECT r;
    GetClientRect(panel.dialog(), &r);
    *size = {r.right, r.bottom};
  };
  Run([&](UiDriver& dialog, UiDriver& panel, UiThreadWatch& watch) {
    measure(panel, &plain, &plainCombo, &plainPanel);
    OnUi(dialog, [&] { host_->panel.SelectPage(4); });
    watch.Settle(dialog.dialog(), testbed::kUiStepTimeoutMs);
    plainDefault = RectIn(panel.dialog(), panel.Control(2024));
  });
  Run([&](UiDriver& dialog, UiDriver& panel, UiThreadWatch& watch) {
    measure(panel, &scaled, &scaledCombo, &scaledPanel);
    OnUi(dialog, [&] { host_->panel.SelectPage(4); });
    watch.Settle(dialog.dialog(), testbed::kUiStepTimeoutMs);
    scaledDefault = RectIn(panel.dialog(), panel.Control(2024));
  }, 1.5);
  EXPECT_EQ(scaled.left, static_cast<int>(plain.left * 1.5));
  EXPECT_EQ(scaled.right - scaled.left, static_cast<int>((plain.right - plain.left) * 1.5));
  EXPECT_EQ(scaled.bottom - scaled.top, static_cast<int>((plain.bottom - plain.top) * 1.5));
  EXPECT_EQ(scaledCombo.bottom - scaledCombo.top, plainCombo.bottom - plainCombo.top);
  EXPECT_EQ(scaledPanel.cx, static_cast<int>(plainPanel.cx * 1.5));
  EXPECT_NEAR(scaledDefault.left, plainDefault.left * 1.5, 1);
  EXPECT_NEAR(scaledDefault.top, plainDefault.top * 1.5, 1);
}

// The colour at the middle of a control, read from the screen.
COLORREF ScreenColourAtMiddle(HWND control) {
  RECT r;
  GetWindowRect(control, &r);
  HDC screen = GetDC(nullptr);
  const COLORREF colour = GetPixel(screen, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  ReleaseDC(nullptr, screen);
  return colour;
}

TEST_F(AdjustPanel, HueSliderTurnsTheSwatches) {
  COLORREF before = 0, after = 0;
  Run([&](UiDriver& dialog, UiDriver& panel, UiThreadWatch& watch) {
    OnUi(dialog, [&] { host_->panel.SelectPage(5); });
    watch.Settle(dialog.dialog(), testbed::kUiStepTimeoutMs);
    UpdateWindow(dialog.dialog());
    before = ScreenColourAtMiddle(panel.Control(2105));
    // The hue slider moved to 120 as a drag ends: position, then the scroll message.
    HWND hue = panel.Control(2081);
    SendMessageA(hue, TBM_SETPOS, TRUE, 120);
    SendMessageA(panel.dialog(), WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(hue));
    watch.Settle(dialog.dialog(), testbed::kUiStepTimeoutMs);
    // Painting waits behind queued messages: let the swatch paint now.
    OnUi(dialog, [&] { UpdateWindow(panel.Control(2105)); });
    // The X server shows the drawing a moment later: look again until it does (bounded).
    for (int i = 0; i < 250; ++i) {
      after = ScreenColourAtMiddle(panel.Control(2105));
      if (after != before) break;
      Sleep(20);
    }
    EXPECT_TRUE(dialog.SavePicture(testing::UnitTest::GetInstance()->current_test_info()->name(), "hue_120"));
  });
  EXPECT_EQ(before, RGB(255, 0, 0));
  EXPECT_EQ(after, RGB(0, 255, 0));
  EXPECT_EQ(settings.Dword("AdjustHue"), 120);
  EXPECT_EQ(host_, nullptr);
}

}  // namespace
}  // namespace tanzelot
