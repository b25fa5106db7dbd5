// The utility's two dialogs scaled by their factors from the string table: with 1.2,
// the dialog grows by a fifth where it stands, and every window inside it, also one
// inside another control, moves and grows by a fifth within its own parent; no control
// then covers another, and the picture shows the dialog as its user sees it.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/framework/dialog.h"
#include "scanner/tanzzurovo/dialog_ids.h"
#include "scanner/tanzzurovo/selconnect/sel_connect_dlg_win.h"
#include "scanner/tanzzurovo/setip/set_ip_dlg_win.h"
#include "tests/wine/tanzzurovo/dialogs/utility_dialog_fixture.h"

namespace tanzzurovo_test {
namespace {

using namespace tanzzurovo;
using testbed::UiDriver;
using testbed::UiThreadWatch;

constexpr double kFactor = 1.2;
constexpr int kIdNested = 4711;

RECT InParent(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }
int Scaled(int value) { return static_cast<int>(value * kFactor); }

bool Overlap(const RECT& a, const RECT& b) {
  RECT both{};
  return IntersectRect(&both, &a, &b) != FALSE;
}

std::string ClassOf(HWND window) {
  char className[64] = "";
  GetClassNameA(window, className, sizeof(className));
  return className;
}

bool IsGroupBox(HWND window) {
  return lstrcmpiA(ClassOf(window).c_str(), "Button") == 0 &&
         (GetWindowLongPtrA(window, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

// Controls that lay out windows of their own inside them (a list view's header, a combo
// box's field).
bool HoldsWindows(HWND window) {
  const std::string name = ClassOf(window);
  return name == "SysListView32" || name == "ComboBox" || name == "ComboBoxEx32";
}

BOOL CALLBACK CollectShown(HWND window, LPARAM data) {
  if (IsWindowVisible(window)) reinterpret_cast<std::vector<HWND>*>(data)->push_back(window);
  return TRUE;
}

// Pairs of visible windows in the dialog that cover each other: "<class> <id> over
// <class> <id>" each. A group box frames others, and a control may hold its own windows;
// anything else over a control hides part of it.
std::vector<std::string> OverlappingWindows(HWND dialog) {
  std::vector<HWND> shown;
  EnumChildWindows(dialog, CollectShown, reinterpret_cast<LPARAM>(&shown));
  const auto holds = [](HWND outer, HWND inner) { return IsChild(outer, inner) && HoldsWindows(outer); };
  std::vector<std::string> pairs;
  for (size_t i = 0; i < shown.size(); ++i) {
    for (size_t j = i + 1; j < shown.size(); ++j) {
      HWND a = shown[i];
      HWND b = shown[j];
      RECT ra{}, rb{};
      GetWindowRect(a, &ra);
      GetWindowRect(b, &rb);
      if (!Overlap(ra, rb) || IsGroupBox(a) || IsGroupBox(b) || holds(a, b) || holds(b, a)) continue;
      pairs.push_back(ClassOf(a) + " " + std::to_string(GetDlgCtrlID(a)) + " over " + ClassOf(b) + " " +
                      std::to_string(GetDlgCtrlID(b)));
    }
  }
  return pairs;
}

// What the dialog looked like when WM_INITDIALOG reached it, before its own code ran;
// a small window is put inside one of its controls then, so that the dialog has a
// window below a child.
struct Before {
  int hostId = 0;  // the control that gets the nested window
  HWND dialog = nullptr;
  RECT frame{};
  struct Window {
    RECT rect;  // in its parent's client area
    int id;
    std::string className;
  };
  std::map<HWND, Window> windows;  // every descendant
  HWND nested = nullptr;
};
Before* g_before = nullptr;

BOOL CALLBACK RecordWindow(HWND window, LPARAM) {
  char className[64] = "";
  GetClassNameA(window, className, sizeof(className));
  g_before->windows[window] = {InParent(window), GetDlgCtrlID(window), className};
  return TRUE;
}

LRESULT CALLBACK BeforeWindowProc(int code, WPARAM wParam, LPARAM lParam) {
  const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && message->message == WM_INITDIALOG && g_before != nullptr && g_before->dialog == nullptr) {
    g_before->dialog = message->hwnd;
    GetWindowRect(message->hwnd, &g_before->frame);
    HWND host = GetDlgItem(message->hwnd, g_before->hostId);
    g_before->nested = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 5, 3, 20, 7, host,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(kIdNested)), nullptr, nullptr);
    EnumChildWindows(message->hwnd, RecordWindow, 0);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

struct ScalingCase {
  const char* name;
  int hostId;
  std::unique_ptr<tanz::CDialog> (*make)();
  bool okInCancelsPlace;  // the connection choice moves OK after scaling
};

const ScalingCase kCases[] = {
    {"ipAddressDialog", kIdUpdateButton,
     [] { return std::unique_ptr<tanz::CDialog>(new CSetIPDlg(TheTestApp())); }, false},
    {"connectionDialog", kIdConnectionText,
     [] { return std::unique_ptr<tanz::CDialog>(new CSelConnectDlg(TheTestApp())); }, true},
};

class UtilityDialogScaling : public UtilityDialogTest, public ::testing::WithParamInterface<ScalingCase> {
 protected:
  // The installed string table with both dialogs' factors at 1.2.
  void SetUp() override {
    UtilityDialogTest::SetUp();
    int replaced = 0;
    scaled_ = std::make_unique<EditedStringTable>([&replaced](std::string& line) {
      if (line.rfind("STR_RATIO_DLG_SETIP=", 0) == 0 || line.rfind("STR_RATIO_DLG_SEL_CONNECT=", 0) == 0) {
        line = line.substr(0, line.find('=') + 1) + "1.2";
        ++replaced;
      }
      return true;
    });
    ASSERT_TRUE(scaled_->loaded());
    ASSERT_EQ(replaced, 2);
    ASSERT_EQ(StringOfKey("STR_RATIO_DLG_SETIP"), "1.2");
  }
  void TearDown() override {
    scaled_.reset();
    UtilityDialogTest::TearDown();
  }

  std::unique_ptr<EditedStringTable> scaled_;
};

TEST_P(UtilityDialogScaling, FactorOnePointTwoEnlargesEveryWindowInsideByAFifth) {
  const ScalingCase& c = GetParam();
  Before before;
  before.hostId = c.hostId;
  g_before = &before;
  HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, BeforeWindowProc, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);

  std::unique_ptr<tanz::CDialog> dialog = c.make();
  RECT frame{};
  std::map<HWND, RECT> after;
  RECT cancelInDialog{};
  std::vector<std::string> overlapping;
  RunModal(*dialog, [&](UiDriver& user, UiThreadWatch& watch) {
    GetWindowRect(user.dialog(), &frame);
    for (const auto& window : before.windows) after[window.first] = InParent(window.first);
    cancelInDialog = InParent(user.Control(kIdCancel));
    // The window this test put inside a control is no part of the dialog: it would hide
    // part of that control (the first words of the connection dialog's text) in the
    // picture.
    ShowWindow(before.nested, SW_HIDE);
    RedrawWindow(user.dialog(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    watch.Settle(user.dialog(), testbed::kUiStepTimeoutMs);
    overlapping = OverlappingWindows(user.dialog());
    user.SavePicture("UtilityDialogScaling", c.name);
    PostMessageA(user.dialog(), WM_COMMAND, c.okInCancelsPlace ? IDOK : IDCANCEL, 0);
  });
  UnhookWindowsHookEx(hook);
  g_before = nullptr;

  ASSERT_NE(before.dialog, nullptr);
  ASSERT_NE(before.nested, nullptr) << "no window could be put inside control " << c.hostId;
  EXPECT_EQ(frame.left, before.frame.left) << "the dialog keeps its place";
  EXPECT_EQ(frame.top, before.frame.top);
  EXPECT_EQ(Width(frame), Scaled(Width(before.frame)));
  EXPECT_EQ(Height(frame), Scaled(Height(before.frame)));
  EXPECT_TRUE(overlapping.empty()) << ::testing::PrintToString(overlapping);

  {
    SCOPED_TRACE("the window inside a control");
    const RECT now = after[before.nested];
    EXPECT_EQ(now.left, Scaled(5));
    EXPECT_EQ(now.top, Scaled(3));
    EXPECT_EQ(Width(now), Scaled(20));
    EXPECT_EQ(Height(now), Scaled(7));
  }
  for (const auto& window : before.windows) {
    const int id = window.second.id;
    SCOPED_TRACE(window.second.className + " " + std::to_string(id));
    const RECT& was = window.second.rect;
    const RECT& now = after[window.first];
    if (c.okInCancelsPlace && id == kIdOk) {
      // Scaled, then put where the scaled Cancel is.
      EXPECT_EQ(now.left, cancelInDialog.left);
      EXPECT_EQ(now.top, cancelInDialog.top);
    } else {
      EXPECT_EQ(now.left, Scaled(was.left));
      EXPECT_EQ(now.top, Scaled(was.top));
    }
    // Sizes the controls keep to themselves: a list view lays out its own header (its
    // width, a font's height), and a closed combo box is as high as its selection field
    // (the height given sets the drop-down list).
    const bool header = window.second.className == "SysHeader32";
    const bool combo = window.second.className == "ComboBox";
    if (!header) {
      EXPECT_EQ(Width(now), Scaled(Width(was)));
    }
    if (!header && !combo) {
      EXPECT_EQ(Height(now), Scaled(Height(was)));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, UtilityDialogScaling, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ScalingCase>& param) { return param.param.name; });

}  // namespace
}  // namespace tanzzurovo_test
