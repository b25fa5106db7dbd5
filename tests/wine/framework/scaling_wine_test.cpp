// Scaling of a dialog and what is in it by a factor from the string table, read once.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <fstream>
#include <string>
#include <vector>

#include "common/framework/dialog_scaling.h"
#include "common/win/message_box.h"
#include "scanner/tanzelot/engine/strings/string_table.h"
#include "scanner/tanzelot/ui/dialog_strings_win.h"
#include "tests/wine/framework/test_dialog.h"

namespace tanz::testing {
namespace {

// A window's rectangle in its parent's client area.
RECT InParent(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  // A null source window means screen coordinates, and the rectangle is converted as its two
  // corner points.
  MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

class ScalingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_WIN95_CLASSES;
    InitCommonControlsEx(&controls);
    ASSERT_TRUE(dialog.Create());
    // The three rectangles are the template's sizes, taken before any scaling; the expectations
    // multiply these and not the current ones.
    frame = GetWindowRect(dialog.GetSafeHwnd());
    edit = InParent(dialog.GetDlgItem(IDC_NAME));
    nested = InParent(dialog.nested);
  }
  // Hides the Windows function of the same name within the fixture, which is why the call inside
  // needs the leading ::.
  static RECT GetWindowRect(HWND window) {
    RECT rect{};
    ::GetWindowRect(window, &rect);
    return rect;
  }
  // Position and size are each multiplied and cut to whole pixels on their own. With left 3, width
  // 3 and factor 1.2 both stay 3, so the right edge is 6, although 6 * 1.2 would give 7.
  void ExpectScaled(const RECT& before, const RECT& after, double factor) {
    EXPECT_EQ(after.left, static_cast<int>(before.left * factor));
    EXPECT_EQ(after.top, static_cast<int>(before.top * factor));
    EXPECT_EQ(Width(after), static_cast<int>(Width(before) * factor));
    EXPECT_EQ(Height(after), static_cast<int>(Height(before) * factor));
  }
  // Compares with the frame measured in SetUp, so it holds for the fixture's own dialog only,
  // scaled once.
  void ExpectDialogScaled(double factor) {
    const RECT now = GetWindowRect(dialog.GetSafeHwnd());
    EXPECT_EQ(now.left, frame.left) << "the dialog keeps its position";
    EXPECT_EQ(now.top, frame.top);
    EXPECT_EQ(Width(now), static_cast<int>(Width(frame) * factor));
    EXPECT_EQ(Height(now), static_cast<int>(Height(frame) * factor));
  }

  TestDialog dialog;
  RECT frame{};
  RECT edit{};
  RECT nested{};
};

TEST_F(ScalingTest, FactorOnePointTwoEnlargesANestedWindowByAFifth) {
  ScaleDialogDescendants(dialog.GetSafeHwnd(), 1.2);
  ExpectDialogScaled(1.2);
  {
    SCOPED_TRACE("direct child");
    ExpectScaled(edit, InParent(dialog.GetDlgItem(IDC_NAME)), 1.2);
  }
  SCOPED_TRACE("window inside the frame");
  const RECT now = InParent(dialog.nested);
  // The nested window is created at 10, 15 with size 30 by 20, and a fifth more gives 12, 18 and
  // 36 by 24.
  EXPECT_EQ(now.left, 12);
  EXPECT_EQ(now.top, 18);
  EXPECT_EQ(Width(now), 36);
  EXPECT_EQ(Height(now), 24);
}

TEST_F(ScalingTest, DirectChildrenOnlyLeaveNestedWindowsAlone) {
  ScaleDialogChildren(dialog.GetSafeHwnd(), 1.2);
  ExpectDialogScaled(1.2);
  ExpectScaled(edit, InParent(dialog.GetDlgItem(IDC_NAME)), 1.2);
  // Measured inside its own parent, the frame, so the values stay the same although the frame is
  // moved and enlarged as a direct child.
  const RECT now = InParent(dialog.nested);
  EXPECT_EQ(now.left, nested.left);
  EXPECT_EQ(now.top, nested.top);
  EXPECT_EQ(Width(now), Width(nested));
  EXPECT_EQ(Height(now), Height(nested));
}

std::vector<std::string>& Boxes() {
  static std::vector<std::string> boxes;
  return boxes;
}

int RecordBox(HWND, const char* text, const char*, UINT) {
  // A box without text is still recorded, as an empty string, so the check for no boxes counts it
  // too.
  Boxes().push_back(text != nullptr ? text : "");
  return IDOK;
}

std::string WriteTable(const std::string& lines) {
  char folder[MAX_PATH + 1] = {};
  GetTempPathA(sizeof folder, folder);
  // The process id keeps test programs running at the same time from overwriting each other's
  // table.
  const std::string path = std::string(folder) + "framework_ratio_" + std::to_string(GetCurrentProcessId()) + ".tbl";
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before it is loaded.
  std::ofstream(path, std::ios::binary) << lines;
  return path;
}

// Factors by key: usable ones scale; a missing key, an empty text, zero, a negative
// number and garbage keep the template's size, and no box is shown for any of them.
TEST_F(ScalingTest, FactorByKeyFromTheStringTable) {
  const std::string path = WriteTable(
      "STR_RATIO_BIG=1.2\nSTR_RATIO_SMALL=0.75\nSTR_RATIO_EMPTY=\nSTR_RATIO_ZERO=0\n"
      "STR_RATIO_NEGATIVE=-1.2\nSTR_RATIO_GARBAGE=abc\nSTR_RATIO_COMMA=1,2\n");
  // Installed before the table is loaded, so a box shown while loading is recorded instead of
  // stopping the test.
  SetMessageBoxHandler(&RecordBox);
  ASSERT_EQ(TheStringTable().LoadStringTable(path.c_str()), 0);
  const struct Case {
    const char* key;
    double factor;
  } kCases[] = {
      {"STR_RATIO_BIG", 1.2},     {"STR_RATIO_SMALL", 0.75},   {"STR_RATIO_MISSING", 1.0},
      {"STR_RATIO_EMPTY", 1.0},   {"STR_RATIO_ZERO", 1.0},     {"STR_RATIO_NEGATIVE", 1.0},
      {"STR_RATIO_GARBAGE", 1.0}, {"STR_RATIO_COMMA", 1.0},
  };
  // The text "1,2" must give 1.0 and not 1.2: a decimal comma is not read as a decimal point.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.key);
    // Scaling changes the window for good, so a shared dialog would multiply the factors from case
    // to case.
    TestDialog fresh;
    ASSERT_TRUE(fresh.Create());
    const RECT before = GetWindowRect(fresh.GetSafeHwnd());
    const RECT nestedBefore = InParent(fresh.nested);
    EXPECT_DOUBLE_EQ(ScaleDialogByKey(fresh.GetSafeHwnd(), c.key, DialogScaleScope::kAllDescendants), c.factor);
    const RECT after = GetWindowRect(fresh.GetSafeHwnd());
    EXPECT_EQ(Width(after), static_cast<int>(Width(before) * c.factor));
    EXPECT_EQ(Height(after), static_cast<int>(Height(before) * c.factor));
    // A window that had no width to begin with would satisfy the comparisons above with any
    // factor.
    EXPECT_GT(Width(after), 0);
    ExpectScaled(nestedBefore, InParent(fresh.nested), c.factor);
  }
  EXPECT_TRUE(Boxes().empty()) << Boxes().size() << " boxes, first: " << (Boxes().empty() ? "" : Boxes()[0]);
  // The handler and the string table outlive this test, so both are put back for the tests that
  // follow.
  SetMessageBoxHandler(nullptr);
  TheStringTable().Clear();
  DeleteFileA(path.c_str());
}

}  // namespace
}  // namespace tanz::testing
