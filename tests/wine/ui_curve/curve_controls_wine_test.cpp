// The tone curve editor and the triangle levels sliders as window classes in a small
// test dialog under Wine: mouse drags and keys sent as messages, the notifications they
// post, the tab stop in value mode, and pictures of the curve modes and the levels.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <vector>

#include "common/framework/dialog.h"
#include "scanner/tanzelot/ui/curve/curve_points_text.h"
#include "scanner/tanzelot/ui/curve/my_tone_curve_win.h"
#include "scanner/tanzelot/ui/gdiplus/my_gdiplus_win.h"
#include "scanner/tanzelot/ui/slider/my_triangle_slider_win.h"
#include "testbed/uidriver/modal_run_win.h"
#include "testbed/uidriver/ui_driver_win.h"
#include "tests/wine/ui_curve/curve_test_ids.h"

namespace tanzelot {
namespace {

using testbed::UiDriver;
using testbed::UiThreadWatch;

struct Posted {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const Posted& o) const { return message == o.message && wParam == o.wParam && lParam == o.lParam; }
};

// The curve at (10, 10), 262 pixels square: its drawing area starts at (13, 13) and is
// 256 pixels wide, so value x lies at client pixel 3 + x and value y at 258 - y. The
// sliders are 264 x 9: level v at client pixel 4 + v.
class CurveTestDialog : public tanz::CDialog {
 public:
  explicit CurveTestDialog(int mode) : CDialog(IDD_CURVE_TEST), curve(&gdiplus), input(&gdiplus), output(&gdiplus), mode_(mode) {}

  CMyGdiplus gdiplus;
  CMyToneCurve curve;
  CMyTriangleSlider input;
  CMyTriangleSlider output;
  std::vector<Posted> posted;

 protected:
  BOOL OnInitDialog() override {
    gdiplus.Startup();
    curve.Create(GetSafeHwnd(), RECT{10, 10, 272, 272}, IDC_CURVE);
    // In tab order between the two edits.
    ::SetWindowPos(curve.GetSafeHwnd(), GetDlgItem(IDC_BEFORE), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    curve.SetPoints(DefaultCurvePoints());
    curve.SetValue(60);
    curve.SetMode(mode_);
    input.Create(GetSafeHwnd(), RECT{10, 290, 274, 299}, IDC_INPUT_LEVELS, TriangleSliderModel::kThreeHandles);
    output.Create(GetSafeHwnd(), RECT{10, 310, 274, 319}, IDC_OUTPUT_LEVELS, 36);
    input.SetBackground(RGB(255, 255, 255));
    return TRUE;
  }
  void OnCancel() override {
    gdiplus.Shutdown();
    CDialog::OnCancel();
  }
  INT_PTR OnDialogMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kCurveNotifyMessage || message == kSliderNotifyMessage) {
      posted.push_back({message, wParam, lParam});
      return TRUE;
    }
    return CDialog::OnDialogMessage(message, wParam, lParam);
  }

 private:
  int mode_;
};

void Mouse(HWND control, UINT message, int x, int y) {
  SendMessageA(control, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
}

void Drag(UiDriver& user, UiThreadWatch& watch, int id, int fromX, int fromY, int toX, int toY) {
  HWND control = user.Control(id);
  Mouse(control, WM_LBUTTONDOWN, fromX, fromY);
  Mouse(control, WM_MOUSEMOVE, (fromX + toX) / 2, (fromY + toY) / 2);
  Mouse(control, WM_MOUSEMOVE, toX, toY);
  Mouse(control, WM_LBUTTONUP, toX, toY);
  watch.Settle(user.dialog(), testbed::kUiStepTimeoutMs);
}

std::string TestName() { return testing::UnitTest::GetInstance()->current_test_info()->name(); }

TEST(CurveControls, CurvedModeDragStopsAtTheNeighbourAndNotifies) {
  CurveTestDialog dialog(curve_mode::kCurved);
  const testbed::ModalRun run = testbed::RunModalWhileDriven(dialog, [](UiDriver& user, UiThreadWatch& watch) {
    // The middle point (128, 128) dragged far left stops at 64 + 4.
    Drag(user, watch, IDC_CURVE, 3 + 128, 258 - 128, 3 + 10, 258 - 160);
    EXPECT_EQ(testbed::FocusOf(user.dialog()), user.Control(IDC_CURVE));
    // Arrow keys move the selected point by one.
    EXPECT_TRUE(user.SendKey(IDC_CURVE, VK_UP));
    EXPECT_TRUE(user.SendKey(IDC_CURVE, VK_RIGHT));
    EXPECT_TRUE(user.SavePicture(TestName(), "curve_mode4"));
  });
  ASSERT_TRUE(run.opened);
  EXPECT_EQ(dialog.curve.GetPoints()[2], (CurvePoint{69, 161}));
  EXPECT_EQ(CurvePointsText(dialog.curve.GetPoints()), "0,0,64,64,69,161,192,192,255,255");
  std::vector<WPARAM> codes;
  for (const Posted& p : dialog.posted) {
    EXPECT_EQ(p.message, kCurveNotifyMessage);
    EXPECT_EQ(p.lParam, 0);
    codes.push_back(p.wParam);
  }
  // Press (0), the moves (1), the end of the drag (3), two keys (0).
  EXPECT_EQ(codes, (std::vector<WPARAM>{0, 1, 1, 3, 0, 0}));
}

TEST(CurveControls, ValueModeShowsNoPointsTakesNoClickAndTabSkipsIt) {
  CurveTestDialog dialog(curve_mode::kValueInput);
  const testbed::ModalRun run = testbed::RunModalWhileDriven(dialog, [](UiDriver& user, UiThreadWatch& watch) {
    EXPECT_EQ(GetWindowLongPtrA(user.Control(IDC_CURVE), GWL_STYLE) & WS_TABSTOP, 0);
    Drag(user, watch, IDC_CURVE, 3 + 128, 258 - 128, 3 + 10, 258 - 160);
    // Tab from the edit before the curve lands on the edit after it.
    EXPECT_TRUE(user.SendKey(IDC_BEFORE, VK_TAB));
    EXPECT_EQ(testbed::FocusOf(user.dialog()), user.Control(IDC_AFTER));
    EXPECT_TRUE(user.SavePicture(TestName(), "curve_mode2"));
  });
  ASSERT_TRUE(run.opened);
  EXPECT_EQ(dialog.curve.GetPoints(), DefaultCurvePoints());
  EXPECT_TRUE(dialog.posted.empty());
  // The curve shows value 60, not the diagonal.
  EXPECT_NE(dialog.curve.model().table()[128], 128);
}

TEST(CurveControls, LevelsDragsKeepTheirGapsAndGammaSnapsToTheMiddle) {
  CurveTestDialog dialog(curve_mode::kCurved);
  HWND outputSlider = nullptr;
  const testbed::ModalRun run = testbed::RunModalWhileDriven(dialog, [&outputSlider](UiDriver& user, UiThreadWatch& watch) {
    outputSlider = user.Control(IDC_OUTPUT_LEVELS);
    // Output slider: white to 100, then black far right stops at white - 8.
    Drag(user, watch, IDC_OUTPUT_LEVELS, 4 + 255, 4, 4 + 100, 4);
    Drag(user, watch, IDC_OUTPUT_LEVELS, 4, 4, 4 + 250, 4);
    // Input slider: gamma handle to the right end, then back to the middle of its track
    // (black + 2 .. white - 2: 126 pixels from its start).
    const int gammaX = 4 + 2 + 251 * 8990 / 17980;
    Drag(user, watch, IDC_INPUT_LEVELS, gammaX, 4, 300, 4);
    Drag(user, watch, IDC_INPUT_LEVELS, 4 + 2 + 251, 4, 4 + 2 + 126, 4);
    // Black of the input slider to 40.
    Drag(user, watch, IDC_INPUT_LEVELS, 4, 4, 4 + 40, 4);
    EXPECT_TRUE(user.SavePicture(TestName(), "levels_after_drag"));
  });
  ASSERT_TRUE(run.opened);
  EXPECT_EQ(dialog.output.model().white, 100);
  EXPECT_EQ(dialog.output.model().black, 92);
  EXPECT_EQ(dialog.input.model().gammaPosition, 8990);
  EXPECT_EQ(dialog.input.model().black, 40);
  // Each drag: its start (1), its moves (2), its end (3), from the control that was dragged.
  // A move the window system adds while the mouse is captured makes one more move, never
  // another drag, so the moves are counted as "at least one".
  struct DragSeen {
    int control;
    int moves;
    bool ended;
  };
  std::vector<DragSeen> drags;
  for (const Posted& p : dialog.posted) {
    EXPECT_EQ(p.message, kSliderNotifyMessage);
    const int code = static_cast<int>(p.wParam >> 16);
    const int control = static_cast<int>(p.wParam & 0xFFFF);
    if (code == 1) {
      drags.push_back({control, 0, false});
      continue;
    }
    ASSERT_FALSE(drags.empty());
    ASSERT_FALSE(drags.back().ended);
    EXPECT_EQ(control, drags.back().control);
    if (code == 2) ++drags.back().moves;
    else if (code == 3) drags.back().ended = true;
    else ADD_FAILURE() << "code " << code;
  }
  const int expected[] = {IDC_OUTPUT_LEVELS, IDC_OUTPUT_LEVELS, IDC_INPUT_LEVELS, IDC_INPUT_LEVELS, IDC_INPUT_LEVELS};
  ASSERT_EQ(drags.size(), std::size(expected));
  for (size_t i = 0; i < drags.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(drags[i].control, expected[i]);
    EXPECT_GE(drags[i].moves, 1);
    EXPECT_TRUE(drags[i].ended);
  }
  EXPECT_EQ(dialog.posted[0].lParam, reinterpret_cast<LPARAM>(outputSlider));
}

}  // namespace
}  // namespace tanzelot
