/*
 * Checks where CentreWindowOnOwner puts a window, using real popup windows whose screen rectangles
 * are read back afterwards. The fixture registers one window class for the suite and refuses
 * screens too small for the fixed positions used. The tests cover an owner inside or across the
 * screen edges, no owner, a destroyed owner, a null window and a child window, and that stacking
 * order and activation stay as they were.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "common/win/centre_window.h"

namespace tanz {
namespace {

constexpr char kClassName[] = "winshared_test_window";

// Destroys its window at the end of the scope. The IsWindow check is needed because Windows
// destroys owned windows together with their owner, so the handle may be dead by then.
class ScopedWindow {
 public:
  explicit ScopedWindow(HWND window) : window_(window) {}
  ScopedWindow(const ScopedWindow&) = delete;
  ScopedWindow& operator=(const ScopedWindow&) = delete;
  ~ScopedWindow() {
    if (window_ && IsWindow(window_)) DestroyWindow(window_);
  }
  HWND get() const { return window_; }

 private:
  HWND window_;
};

RECT WindowRect(HWND window) {
  // The preset values keep a failed GetWindowRect from looking like a window at 0, 0.
  RECT rect{-1, -1, -1, -1};
  GetWindowRect(window, &rect);
  return rect;
}

class CentreWindowOnOwnerTest : public testing::Test {
 protected:
  // A class name can be registered once per process, so this runs per suite and not per test.
  static void SetUpTestSuite() {
    WNDCLASSA window_class{};
    window_class.lpfnWndProc = DefWindowProcA;
    window_class.hInstance = GetModuleHandleA(nullptr);
    window_class.lpszClassName = kClassName;
    RegisterClassA(&window_class);
  }

  void SetUp() override {
    screen_width_ = GetSystemMetrics(SM_CXSCREEN);
    screen_height_ = GetSystemMetrics(SM_CYSCREEN);
    // The fixed owners need this room: one at 50, 60 of 500 by 400 pixels ends at 550, 460.
    ASSERT_GE(screen_width_, 640);
    ASSERT_GE(screen_height_, 480);
  }

  // A visible top-level popup at the given screen rectangle, not activated.
  HWND Popup(int left, int top, int width, int height, HWND owner = nullptr) {
    HWND window = CreateWindowExA(0, kClassName, "winshared test", WS_POPUP, left, top, width,
                                  height, owner, nullptr, GetModuleHandleA(nullptr), nullptr);
    EXPECT_NE(window, nullptr);
    // Shows the window without activating it, so making further windows does not disturb the
    // activation that one test compares.
    if (window) ShowWindow(window, SW_SHOWNOACTIVATE);
    return window;
  }

  int screen_width_ = 0;
  int screen_height_ = 0;
};

// The owner-centred position is exact: each owner is 200 pixels wider and taller than the
// window, so the window's top-left sits 100 pixels inside the owner's.
TEST_F(CentreWindowOnOwnerTest, CentresOnTheOwnerOrOnTheScreenPerCoordinate) {
  constexpr int kWidth = 240;
  constexpr int kHeight = 160;
  // The position used when the owner cannot serve. On a screen of 640 by 480 it is 200, 160.
  const int screen_x = (screen_width_ - kWidth) / 2;
  const int screen_y = (screen_height_ - kHeight) / 2;
  // Each coordinate falls back to the screen on its own. An owner starting 250 pixels before the
  // right edge is 440 wide and ends 190 past it, so x comes from the screen while y still comes
  // from the owner. At -300 the centred position would be -200, off the screen. In the last row
  // the owner ends exactly on the edges and is still used.
  struct Case {
    const char* what;
    int owner_left;
    int owner_top;
    int expected_x;
    int expected_y;
  } const kCases[] = {
      {"owner well inside the screen", 50, 60, 150, 160},
      {"owner across the right edge", screen_width_ - 250, 60, screen_x, 160},
      {"owner across the bottom edge", 50, screen_height_ - 250, 150, screen_y},
      {"owner across the left and top edges", -300, -300, screen_x, screen_y},
      {"owner's far edge exactly on the screen edge", screen_width_ - kWidth - 200,
       screen_height_ - kHeight - 200, screen_width_ - kWidth - 100,
       screen_height_ - kHeight - 100},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ScopedWindow owner(Popup(c.owner_left, c.owner_top, kWidth + 200, kHeight + 200));
    // Starts at a place that no row expects, so a call that moved nothing would fail. Being
    // declared after its owner, the window is destroyed first.
    ScopedWindow window(Popup(5, 7, kWidth, kHeight, owner.get()));
    CentreWindowOnOwner(owner.get(), window.get());
    const RECT rect = WindowRect(window.get());
    EXPECT_EQ(rect.left, c.expected_x);
    EXPECT_EQ(rect.top, c.expected_y);
    // Centring must move the window without resizing it.
    EXPECT_EQ(rect.right - rect.left, kWidth);
    EXPECT_EQ(rect.bottom - rect.top, kHeight);
  }
}

TEST_F(CentreWindowOnOwnerTest, CentresOnTheScreenWithoutOwner) {
  ScopedWindow window(Popup(3, 4, 300, 200));
  CentreWindowOnOwner(nullptr, window.get());
  const RECT rect = WindowRect(window.get());
  EXPECT_EQ(rect.left, (screen_width_ - 300) / 2);
  EXPECT_EQ(rect.top, (screen_height_ - 200) / 2);
  EXPECT_EQ(rect.right - rect.left, 300);
  EXPECT_EQ(rect.bottom - rect.top, 200);
}

TEST_F(CentreWindowOnOwnerTest, TreatsAnOwnerThatIsGoneAsNoOwner) {
  HWND gone = Popup(10, 10, 500, 400);
  // Leaves a handle that is not null but no longer names a window. Had the old rectangle been
  // used, the window would land at 110, 110.
  DestroyWindow(gone);
  ScopedWindow window(Popup(3, 4, 300, 200));
  CentreWindowOnOwner(gone, window.get());
  const RECT rect = WindowRect(window.get());
  EXPECT_EQ(rect.left, (screen_width_ - 300) / 2);
  EXPECT_EQ(rect.top, (screen_height_ - 200) / 2);
}

TEST_F(CentreWindowOnOwnerTest, IgnoresANullWindow) {
  ScopedWindow owner(Popup(10, 10, 500, 400));
  CentreWindowOnOwner(owner.get(), nullptr);
  // With nothing to move, the owner itself must stay where it was.
  const RECT rect = WindowRect(owner.get());
  EXPECT_EQ(rect.left, 10);
  EXPECT_EQ(rect.top, 10);
}

TEST_F(CentreWindowOnOwnerTest, KeepsZOrderAndActivation) {
  ScopedWindow active(Popup(0, 0, 100, 100));
  SetForegroundWindow(active.get());
  SetActiveWindow(active.get());
  ScopedWindow owner(Popup(50, 60, 500, 400));
  ScopedWindow window(Popup(5, 7, 300, 200, owner.get()));
  // Created last, so that the window under test has a neighbour above it that a raise to the top
  // would pass.
  ScopedWindow above(Popup(20, 20, 100, 100));
  // Takes the state as it really is before the call, rather than assuming that the activation
  // requests above were granted.
  const HWND before_active = GetActiveWindow();
  const HWND before_prev = GetWindow(window.get(), GW_HWNDPREV);
  const HWND before_next = GetWindow(window.get(), GW_HWNDNEXT);

  CentreWindowOnOwner(owner.get(), window.get());

  EXPECT_EQ(WindowRect(window.get()).left, 150);  // it did move
  EXPECT_EQ(GetActiveWindow(), before_active);
  EXPECT_EQ(GetWindow(window.get(), GW_HWNDPREV), before_prev);
  EXPECT_EQ(GetWindow(window.get(), GW_HWNDNEXT), before_next);
}

// A child is positioned relative to its parent's client area, not the screen. Here the right
// offset is 200, 200, which shows on the screen as 240, 230; passing screen coordinates on
// unchanged would shift the child by the parent's own 40, 30.
TEST_F(CentreWindowOnOwnerTest, PlacesAChildWindowInItsParentsCoordinates) {
  ScopedWindow parent(Popup(40, 30, 600, 500));
  // Needs no guard of its own: destroying the parent destroys its children.
  HWND child = CreateWindowExA(0, kClassName, "child", WS_CHILD | WS_VISIBLE, 0, 0, 200, 100,
                               parent.get(), nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(child, nullptr);
  CentreWindowOnOwner(parent.get(), child);
  // On the screen: centred on the parent's window rectangle.
  const RECT rect = WindowRect(child);
  EXPECT_EQ(rect.left, 40 + (600 - 200) / 2);
  EXPECT_EQ(rect.top, 30 + (500 - 100) / 2);
}

}  // namespace
}  // namespace tanz
