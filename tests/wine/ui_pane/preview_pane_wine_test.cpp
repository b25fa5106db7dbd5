// The preview pane in a stand-in main dialog (template 2000 of the stand-in resource
// library): the dialog forwards its paint, mouse, cursor and timer messages to the pane
// as the data source's main dialog does. The preview is a stand-in whose bitmaps the test
// fills; the mouse is worked by messages to the dialog, the cursor put where the pane
// looks for it.
#include <windows.h>

#include <gtest/gtest.h>

#include <commctrl.h>

#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "scanner/tanzelot/ui/pane/preview_pane_win.h"
#include "testbed/resources/resource_ids.h"
#include "testbed/resources/testing/stand_in_resources_suite.h"
#include "testbed/uidriver/screenshot_win.h"
#include "testbed/uidriver/ui_driver_win.h"
#include "testbed/uidriver/ui_steps_win.h"
#include "tests/native/settings/memory_settings.h"

namespace tanzelot {
namespace {

// The pixel checks count whatever differs from this colour inside the pane's margins, so it must
// stay different from the display's grey and from the colours the rulers are drawn in.
constexpr COLORREF kPaneColour = RGB(0x90, 0xA0, 0xB0);
constexpr COLORREF kDisplayGrey = RGB(0xF8, 0xF8, 0xF8);
// With unit pixels (no rulers) this pane leaves 202 x 302 pixels inside its 12-pixel
// margin: a display bitmap of that size is shown unscaled, and P, one pixel inside its
// border, is (21, 61)-(221, 361): one pixel for each millimetre of a 200 x 300 mm area.
// The pane lies where the template's placeholder is, below the tool bar's slot.
constexpr RECT kPane{8, 48, 234, 374};
// Pane corner plus margin plus border: 8 + 12 + 1 = 21 across and 48 + 12 + 1 = 61 down. It has to
// be changed together with kPane, because the mouse positions below are built from it.
constexpr POINT kP{21, 61};
constexpr int kDisplayWidth = 202;
constexpr int kDisplayHeight = 302;

// The preview as the pane sees it: two bitmaps the test fills, and the session's answers.
class StandInPreview final : public PanePreview {
 public:
  bool Present() override { return present; }
  const ScanParameters& Parameters() override { return params; }
  // The lock goes to the caller already held and is released when the returned object dies. The
  // mutex is not recursive, so a thread must not ask for a second one while it still holds the
  // first.
  std::unique_lock<std::mutex> LockBitmaps() override { return std::unique_lock<std::mutex>(lock); }
  const CMyDibSection2& Display() override { return display; }
  const CMyDibSection2& Image() override { return image; }
  // The answer differs on purpose from the image's own pixel, so a read-out that mixes up the two
  // sources shows: pixel (10, 20) is 11, 21, 7 here but 10, 20, 30 in the image.
  bool ColourBefore(int32_t px, int32_t py, int32_t rgb[3]) override {
    if (!sessionAnswers) return false;
    rgb[0] = px + 1;
    rgb[1] = py + 1;
    rgb[2] = 7;
    return true;
  }
  // On failure the caller's box is left untouched, so only the return value tells whether it means
  // anything.
  bool FindContentBox(ContentBox* found) override {
    if (!boxFound) return false;
    *found = box;
    return true;
  }
  // Records the crop as it stands at the moment of the pass, which a look at the pane after the
  // call could not show. It needs the back pointer to be set first.
  void ReprocessAndWait() override { cropsSeenByPasses.push_back(pane->GetCropRect()); }
  void RefreshHistogram() override { ++histogramRefreshes; }

  // A preview of 200 x 300 mm scanned at 200 x 300 pixels, whose pixel (x, y) is
  // (x, y, x + y), shown by a display bitmap that fills the pane.
  void Reset() {
    params = ScanParameters{};
    params.areaRight = 200.0;
    params.areaBottom = 300.0;
    params.outWidth = 200;
    params.outHeight = 300;
    MakeDisplay(kDisplayWidth, kDisplayHeight);
    MakeImage(200, 300);
  }
  void MakeDisplay(int width, int height) {
    // CreateDib takes the height before the width and returns 0 on success. A failed ASSERT only
    // leaves this function, which is why the tests wrap their calls in ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(display.CreateDib(24, height, width, 75), 0);
    display.Fill(kDisplayGrey);
  }
  void MakeImage(int width, int height) {
    ASSERT_EQ(image.CreateDib(24, height, width, 75), 0);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        uint8_t* p = image.LineAddress(y, x);
        // The values wrap at 256, and expected read-outs must allow for it: pixel (199, 299) holds
        // 199, 299 - 256 = 43 and 498 - 256 = 242.
        p[0] = static_cast<uint8_t>(x);
        p[1] = static_cast<uint8_t>(y);
        p[2] = static_cast<uint8_t>(x + y);
      }
    }
  }

  bool present = true;
  bool sessionAnswers = true;
  bool boxFound = false;
  ContentBox box;
  ScanParameters params{};
  std::mutex lock;
  CMyDibSection2 display;
  CMyDibSection2 image;
  // Not owned. The fixture sets it once the pane has been built, since the pane itself needs the
  // preview's address for its construction.
  CPreviewPane* pane = nullptr;
  std::vector<CropRect> cropsSeenByPasses;
  int histogramRefreshes = 0;
};

// The main dialog's side, recording what the pane asks of it.
class StandInMainDialog final : public PaneDialog {
 public:
  void UpdateToolbarState() override { calls.push_back("toolbar"); }
  // Counted apart from the call list, so the tests that compare the whole list do not depend on
  // how often the pane refreshes the size.
  void UpdateImageSizeReadout() override { ++sizeReadouts; }
  void UpdateOrientationIcon() override { calls.push_back("orientation"); }
  void ShowPaperSize(int32_t documentSize) override { calls.push_back("paper " + std::to_string(documentSize)); }
  bool Zoomed() override { return zoomed; }
  void ZoomUndo() override {
    calls.push_back("zoom undo");
    // Cleared here so that the pane, if it asks again after the undo, finds the dialog no longer
    // zoomed.
    zoomed = false;
  }

  std::vector<std::string> calls;
  int sizeReadouts = 0;
  bool zoomed = false;
};

// Template 2000 as a modeless dialog whose procedure hands the pane its messages and
// fills the rest of the client area, as the main dialog's WM_PAINT does.
INT_PTR CALLBACK HostProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // What is kept is the address of the fixture's unique_ptr, not of a pane: the dialog must
    // exist before the pane can be built, so the pointer is still empty at this time.
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    return TRUE;
  }
  auto* slot = reinterpret_cast<std::unique_ptr<CPreviewPane>*>(GetWindowLongPtrA(dialog, DWLP_USER));
  CPreviewPane* pane = slot != nullptr ? slot->get() : nullptr;
  // Reached with no slot for messages that come before WM_INITDIALOG, and with an empty slot until
  // SetUp has built the pane. Both are left to the default dialog handling.
  if (pane == nullptr) return FALSE;
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(dialog, &ps);
    pane->Paint(dc, ps.rcPaint);
    RECT client;
    GetClientRect(dialog, &client);
    // The fill covers the whole client area after the pane has painted into the same DC. The
    // pane's pixels survive only because Paint leaves its own area clipped out, so the order of
    // the two matters.
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    EndPaint(dialog, &ps);
    return TRUE;
  }
  LRESULT result = 0;
  if (!pane->HandleMessage(message, wParam, lParam, &result)) return FALSE;
  // A dialog procedure's return value only says whether the message was handled; the result itself
  // travels in DWLP_MSGRESULT. It is stored last, as messages sent in between could overwrite it.
  SetWindowLongPtrA(dialog, DWLP_MSGRESULT, result);
  return TRUE;
}

// The window's client area as it is on the screen, copied once.
class Snapshot {
 public:
  // Copies from the window's DC, that is from what is visible, so the window must be uncovered and
  // already painted. Tests that changed something call Repaint first.
  explicit Snapshot(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    width_ = client.right;
    height_ = client.bottom;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width_;
    // A negative height makes the bitmap top-down, so row y starts at y * width_. With 32 bits a
    // pixel there is no padding at the end of a row.
    info.bmiHeader.biHeight = -height_;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    pixels_ = static_cast<const uint32_t*>(bits);
    HDC window_dc = GetDC(window);
    HDC memory = CreateCompatibleDC(window_dc);
    HGDIOBJ old = SelectObject(memory, bitmap_.get());
    BitBlt(memory, 0, 0, width_, height_, window_dc, 0, 0, SRCCOPY);
    // The bitmap has to be deselected before the DC goes, otherwise its owner could not delete it
    // later.
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(window, window_dc);
    // GDI may still hold the copy in its batch. Without the flush, reading the bitmap's memory
    // directly could find the old contents.
    GdiFlush();
  }
  COLORREF Pixel(int x, int y) const {
    // CLR_INVALID equals no RGB value, so CountOther counts places outside the window as different
    // instead of passing over them.
    if (pixels_ == nullptr || x < 0 || y < 0 || x >= width_ || y >= height_) return CLR_INVALID;
    const uint32_t v = pixels_[static_cast<size_t>(y) * width_ + x];
    // The bitmap keeps red in bits 16 to 23, a COLORREF in the lowest byte: 0x0090A0B0 in memory
    // becomes RGB(0x90, 0xA0, 0xB0), which is 0x00B0A090.
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  }
  // Pixels of `r` (client) that are not `colour`.
  int CountOther(const RECT& r, COLORREF colour) const {
    // Right and bottom are exclusive, and an empty rectangle gives 0. A test that expects 0
    // therefore proves something only if its rectangle has an area.
    int count = 0;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) count += Pixel(x, y) != colour ? 1 : 0;
    }
    return count;
  }

 private:
  tanz::UniqueBitmap bitmap_;
  // Points into the memory of bitmap_ and is valid only as long as that bitmap lives. It stays
  // null if the bitmap could not be created.
  const uint32_t* pixels_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

// Each coordinate is cut to 16 bits. The points used here stay positive even when dragged out of
// the image: -50 mm is still y = 61 - 50 = 11.
LPARAM At(POINT p) { return MAKELPARAM(p.x, p.y); }

// A point given in millimetres of the 200 x 300 area shown 1:1 from P's corner.
POINT Mm(int x, int y) { return POINT{kP.x + x, kP.y + y}; }

void ExpectCrop(const CropRect& got, const CropRect& want, double tolerance = 1e-6) {
  EXPECT_NEAR(got.left, want.left, tolerance);
  EXPECT_NEAR(got.top, want.top, tolerance);
  EXPECT_NEAR(got.right, want.right, tolerance);
  EXPECT_NEAR(got.bottom, want.bottom, tolerance);
}

class PreviewPaneTest : public testbed::StandInResourcesSuite {
 protected:
  // The control classes are registered before any dialog is made, because creating a dialog fails
  // when its template names a class that is not registered.
  static void SetUpTestSuite() {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TAB_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    StandInResourcesSuite::SetUpTestSuite();
  }

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ExpectResourcesLoaded());
    ASSERT_NO_FATAL_FAILURE(preview_.Reset());
    // Size 0 leaves the crop free. With a standard size set the pane ignores the mouse, and the
    // drag tests would change nothing.
    settings_.WriteDword("DocumentSize", 0);
    settings_.WriteDword("ImageMirror", 0);
    settings_.WriteDword("Scale", 100);
    // Passes the address of the still empty owned_, which HostProc keeps. The fixture must outlive
    // the window for that address to stay valid.
    window_ = CreateDialogParamA(resources_, MAKEINTRESOURCEA(IDD_MAIN), nullptr, &HostProc,
                                 reinterpret_cast<LPARAM>(&owned_));
    ASSERT_NE(window_, nullptr);
    ShowWindow(GetDlgItem(window_, IDC_MAIN_PANE), SW_HIDE);
    // Snapshot reads the screen, so the window is put above the others, and without activating it.
    SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    owned_ = std::make_unique<CPreviewPane>(window_, &settings_, &preview_, &dialog_);
    preview_.pane = owned_.get();
    // The unit is chosen before Start so that the first layout already has no rulers and the image
    // begins at kP.
    owned_->SetUnit(kUnitPixels);
    owned_->Start(kPane, reinterpret_cast<HFONT>(SendMessageA(window_, WM_GETFONT, 0, 0)), kPaneColour);
    Repaint();
  }
  // Also runs after a SetUp that failed half way, hence the checks. The pane is stopped while its
  // window exists, and freed only after DestroyWindow, whose messages HostProc still hands to it.
  void TearDown() override {
    if (owned_) owned_->Stop();
    if (window_ != nullptr) DestroyWindow(window_);
    owned_.reset();
  }

  void Repaint() {
    InvalidateRect(window_, nullptr, TRUE);
    // UpdateWindow sends WM_PAINT straight to the dialog, so the painting is done on return
    // without a message loop.
    UpdateWindow(window_);
    GdiFlush();
  }

  // The messages are sent, not posted, so each is fully handled before the next. They leave the
  // real cursor where it is; tests of code that asks for the cursor's place must move it
  // themselves.
  void Drag(POINT from, POINT to) {
    SendMessageA(window_, WM_LBUTTONDOWN, MK_LBUTTON, At(from));
    SendMessageA(window_, WM_MOUSEMOVE, MK_LBUTTON, At(to));
    SendMessageA(window_, WM_LBUTTONUP, 0, At(to));
  }

  std::string Text(int id) const {
    char text[64] = {};
    // The buffer starts zeroed, so an empty field reads as an empty string; longer texts are cut
    // to 63 characters.
    GetDlgItemTextA(window_, id, text, sizeof text);
    return text;
  }
  std::vector<std::string> Readout() const {
    std::vector<std::string> texts;
    // Relies on the read-out controls having consecutive ids: first the three values before the
    // adjustments, then the three after them.
    for (int i = 0; i < kReadoutCount; ++i) texts.push_back(Text(kReadoutBeforeRed + i));
    return texts;
  }

  void SavePicture(const std::string& name) {
    Repaint();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    EXPECT_TRUE(testbed::SaveDialogPicture(window_, info->test_suite_name(), name));
  }

  MemorySettings settings_;
  StandInPreview preview_;
  StandInMainDialog dialog_;
  CPreviewPane& pane() { return *owned_; }

  HWND window_ = nullptr;
  // Declared after the settings, preview and dialog whose addresses it is given, so even without
  // TearDown it would be destroyed before them.
  std::unique_ptr<CPreviewPane> owned_;
};

TEST_F(PreviewPaneTest, ShowsTheDisplayBitmapOneToOneInThePane) {
  const RECT image = pane().ImageRect();
  EXPECT_EQ(image.left, kP.x);
  EXPECT_EQ(image.top, kP.y);
  EXPECT_EQ(image.right, kP.x + 200);
  EXPECT_EQ(image.bottom, kP.y + 300);
  const Snapshot shown(window_);
  EXPECT_EQ(shown.Pixel(kP.x + 100, kP.y + 150), kDisplayGrey);
  // One pixel up and left of P is the corner of the border; the next check, 5 pixels into the
  // pane, lies in the 12-pixel margin.
  EXPECT_EQ(shown.Pixel(kP.x - 1, kP.y - 1), GetSysColor(COLOR_3DDKSHADOW));  // the image's border
  EXPECT_EQ(shown.Pixel(kPane.left + 5, kPane.top + 5), kPaneColour);
}

// ---- mouse editing of the crop -----------------------------------------------------

struct DragCase {
  const char* label;
  CropRect before;
  POINT from;  // millimetres of the area, which P shows one pixel each
  POINT to;
  CropRect after;
};

// The least side of a frame is 12.7 mm. From 40 to 45 the right edge becomes 40 + 12.7 = 52.7;
// from 195 it would be 207.7, beyond the area, so the frame becomes 187.3 to 200. A move is cut
// short instead of shrinking the frame: (150, 300) is limited to (50, 150).
const DragCase kDragCases[] = {
    // new frames
    {"spans a new frame", {}, {20, 30}, {120, 200}, {20, 30, 120, 200}},
    {"the same frame drawn backwards", {}, {120, 200}, {20, 30}, {20, 30, 120, 200}},
    {"a move of 2 pixels leaves no crop", {}, {50, 50}, {52, 52}, {}},
    {"5 mm wide: widened to 12.7 on the dragged side", {}, {40, 40}, {45, 100}, {40, 40, 52.7, 100}},
    {"widened past the right border: moved left", {}, {195, 40}, {199, 100}, {187.3, 40, 200, 100}},
    {"dragged out of P: clamped to the area", {}, {100, 100}, {400, -50}, {100, 0, 200, 100}},
    // resizing
    {"left edge past the right edge swaps them", {50, 50, 150, 150}, {50, 100}, {180, 100}, {150, 50, 180, 150}},
    {"bottom-right corner", {50, 50, 150, 150}, {150, 150}, {170, 260}, {50, 50, 170, 260}},
    {"top edge too close to the bottom: 12.7 kept above it", {50, 50, 150, 150}, {100, 50}, {100, 145},
     {50, 137.3, 150, 150}},
    // moving
    {"moved inside the area", {50, 50, 150, 150}, {100, 100}, {120, 90}, {70, 40, 170, 140}},
    {"moved against the borders keeps its size", {50, 50, 150, 150}, {100, 100}, {250, 400}, {100, 200, 200, 300}},
};

TEST_F(PreviewPaneTest, DragsGiveTheCropRectangle) {
  for (const DragCase& c : kDragCases) {
    SCOPED_TRACE(c.label);
    pane().SetCropRect(c.before);
    Repaint();
    Drag(Mm(c.from.x, c.from.y), Mm(c.to.x, c.to.y));
    ExpectCrop(pane().GetCropRect(), c.after);
    // -1 means that no drag is going on. Left-over state or mouse capture would spoil the next
    // case, which uses the same pane.
    EXPECT_EQ(pane().dragState(), -1);
    EXPECT_EQ(GetCapture(), nullptr);
  }
}

// The UI driver's drag step from another thread, its mouse messages taken from this
// thread's queue as a user's are.
TEST_F(PreviewPaneTest, DriverDragStepDrawsAFrame) {
  pane().SetCropRect(CropRect{});
  testbed::UiThreadWatch watch;
  // Only this flag is polled while the thread runs. The plain variables ok and why are read after
  // the join, which makes the other thread's writes visible.
  std::atomic<bool> finished{false};
  bool ok = false;
  std::string why;
  const POINT from = Mm(20, 30), to = Mm(120, 200);
  const std::string step = "drag:" + std::to_string(from.x) + "," + std::to_string(from.y) + "," +
                           std::to_string(to.x) + "," + std::to_string(to.y);
  std::thread user([&] {
    testbed::UiDriver driver(window_, &watch);
    ok = testbed::RunUiStep(driver, "PreviewPaneTest", step, [](const std::string&) {}, &why);
    finished = true;
  });
  const ULONGLONG deadline = GetTickCount64() + testbed::kUiStepTimeoutMs;
  while (!finished && GetTickCount64() < deadline) {
    MSG msg;
    // The window belongs to this thread, so the driver's input is handled only while this loop
    // takes messages from the queue.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (!IsDialogMessageA(window_, &msg)) DispatchMessageA(&msg);
    }
    // Setting the flag posts no message, so the wait ends after 10 ms at the latest to look at it
    // again.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  user.join();
  EXPECT_TRUE(ok) << why;
  ExpectCrop(pane().GetCropRect(), CropRect{20, 30, 120, 200});
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(PreviewPaneTest, CaptureLostEndsTheDragLikeARelease) {
  pane().SetCropRect(CropRect{});
  SendMessageA(window_, WM_LBUTTONDOWN, MK_LBUTTON, At(Mm(10, 10)));
  EXPECT_EQ(GetCapture(), window_);
  SendMessageA(window_, WM_MOUSEMOVE, MK_LBUTTON, At(Mm(14, 60)));
  // The default handling of WM_CANCELMODE releases the capture, with no button message sent. The
  // minimum size still applies at the end: 10 to 14 is 4 mm, so the right edge becomes 22.7.
  SendMessageA(window_, WM_CANCELMODE, 0, 0);
  EXPECT_EQ(pane().dragState(), -1);
  EXPECT_EQ(GetCapture(), nullptr);
  ExpectCrop(pane().GetCropRect(), CropRect{10, 10, 22.7, 60});
}

TEST_F(PreviewPaneTest, DoubleClickOutsideTheFrameSelectsTheWholeArea) {
  pane().SetCropRect(CropRect{50, 50, 150, 150});
  SendMessageA(window_, WM_LBUTTONDBLCLK, MK_LBUTTON, At(Mm(100, 100)));  // inside: nothing
  ExpectCrop(pane().GetCropRect(), CropRect{50, 50, 150, 150});
  SendMessageA(window_, WM_LBUTTONDBLCLK, MK_LBUTTON, At(Mm(20, 250)));
  ExpectCrop(pane().GetCropRect(), CropRect{0, 0, 200, 300});
}

TEST_F(PreviewPaneTest, WithAStandardPaperSizeTheMouseDoesNothing) {
  settings_.WriteDword("DocumentSize", 1);
  pane().SetCropRect(CropRect{50, 50, 150, 150});
  // The first drag would move the frame and the second would draw a new one, so both ways of
  // starting are covered.
  Drag(Mm(100, 100), Mm(20, 20));
  Drag(Mm(10, 10), Mm(60, 60));
  ExpectCrop(pane().GetCropRect(), CropRect{50, 50, 150, 150});
  EXPECT_EQ(pane().HitTestCropFrame(Mm(100, 100)), kHandleNone);
}

// ---- cursor shapes --------------------------------------------------------------------

struct CursorCase {
  const char* label;
  CropRect crop;
  POINT at;           // millimetres from P's corner
  LPCSTR cursor;      // null: the pane leaves the cursor to the default handling
};

// Right and bottom of the crop are exclusive, so a frame ending at 150 mm has its last line at
// pixel 149; that is where those edges are probed.
const CursorCase kCursorCases[] = {
    {"top-left corner", {50, 50, 150, 150}, {50, 50}, IDC_SIZENWSE},
    {"bottom-right corner", {50, 50, 150, 150}, {149, 149}, IDC_SIZENWSE},
    {"top-right corner", {50, 50, 150, 150}, {149, 50}, IDC_SIZENESW},
    {"bottom-left corner", {50, 50, 150, 150}, {50, 149}, IDC_SIZENESW},
    {"top edge", {50, 50, 150, 150}, {100, 50}, IDC_SIZENS},
    {"bottom edge", {50, 50, 150, 150}, {100, 149}, IDC_SIZENS},
    {"left edge", {50, 50, 150, 150}, {50, 100}, IDC_SIZEWE},
    {"right edge", {50, 50, 150, 150}, {149, 100}, IDC_SIZEWE},
    {"inside the frame", {50, 50, 150, 150}, {100, 100}, IDC_SIZEALL},
    {"image outside the frame", {50, 50, 150, 150}, {20, 250}, IDC_CROSS},
    {"no crop: an edge's place starts a new frame", {}, {0, 100}, IDC_CROSS},
    {"outside the image", {50, 50, 150, 150}, {-15, -15}, nullptr},
};

TEST_F(PreviewPaneTest, CursorShowsWhatAClickWouldGrab) {
  // A shape that no case expects, so a cursor the pane left alone can be told from one it set.
  const HCURSOR marker = LoadCursorA(nullptr, IDC_HELP);
  for (const CursorCase& c : kCursorCases) {
    SCOPED_TRACE(c.label);
    pane().SetCropRect(c.crop);
    POINT screen = Mm(c.at.x, c.at.y);
    ClientToScreen(window_, &screen);
    // WM_SETCURSOR carries no position. The pane reads the real cursor, so it has to be moved
    // there in screen coordinates.
    ASSERT_TRUE(SetCursorPos(screen.x, screen.y));
    SetCursor(marker);
    LRESULT result = 0;
    const bool used = pane().HandleMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(window_),
                                          MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), &result);
    EXPECT_EQ(used, c.cursor != nullptr);
    EXPECT_EQ(GetCursor(), c.cursor != nullptr ? LoadCursorA(nullptr, c.cursor) : marker);
  }
}

// ---- colour read-out --------------------------------------------------------------------

TEST_F(PreviewPaneTest, ReadoutShowsThePixelBeforeAndAfterTheAdjustments) {
  SendMessageA(window_, WM_MOUSEMOVE, 0, At(Mm(10, 20)));
  EXPECT_EQ(Readout(), (std::vector<std::string>{"11", "21", "7", "10", "20", "30"}));
  SendMessageA(window_, WM_MOUSEMOVE, 0, At(Mm(199, 299)));
  // The session's numbers may exceed 255 and are shown as they are (300), whereas the image's are
  // bytes that wrapped: 299 gives 43 and 498 gives 242.
  EXPECT_EQ(Readout(), (std::vector<std::string>{"200", "300", "7", "199", "43", "242"}));
}

TEST_F(PreviewPaneTest, ReadoutIsBoundedByTheImageAPassLeft) {
  // A pass made the image smaller than the parameters it was scanned with say.
  ASSERT_NO_FATAL_FAILURE(preview_.MakeImage(100, 150));
  // The display still shows 200 x 300, so millimetres map as before, but only pixels below (100,
  // 150) have data. Outside that even the session's values are withheld.
  SendMessageA(window_, WM_MOUSEMOVE, 0, At(Mm(50, 60)));
  EXPECT_EQ(Readout(), (std::vector<std::string>{"51", "61", "7", "50", "60", "110"}));
  SendMessageA(window_, WM_MOUSEMOVE, 0, At(Mm(150, 100)));  // beyond its width
  EXPECT_EQ(Readout(), (std::vector<std::string>(6, "")));
  SendMessageA(window_, WM_MOUSEMOVE, 0, At(Mm(20, 200)));  // beyond its height
  EXPECT_EQ(Readout(), (std::vector<std::string>(6, "")));
}

TEST_F(PreviewPaneTest, ReadoutWithoutAnAnswerFromTheSessionShowsOnlyTheImage) {
  preview_.sessionAnswers = false;
  SendMessageA(window_, WM_MOUSEMOVE, 0, At(Mm(3, 4)));
  EXPECT_EQ(Readout(), (std::vector<std::string>{"", "", "", "3", "4", "7"}));
}

TEST_F(PreviewPaneTest, TimerEmptiesTheReadoutOutsideTheImageOrWithoutAPreview) {
  const POINT places[] = {Mm(-15, 0), Mm(10, 10)};
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // Fills the read-out again in each round; otherwise the fields would already be empty and the
    // timer would prove nothing.
    SendMessageA(window_, WM_MOUSEMOVE, 0, At(Mm(10, 20)));
    ASSERT_EQ(Text(kReadoutAfterRed), "10");
    preview_.present = round == 0;  // first outside the image, then over it without a preview
    POINT screen = places[round];
    ClientToScreen(window_, &screen);
    ASSERT_TRUE(SetCursorPos(screen.x, screen.y));
    SendMessageA(window_, WM_TIMER, CPreviewPane::kTimerId, 0);
    EXPECT_EQ(Readout(), (std::vector<std::string>(6, "")));
    preview_.present = true;
  }
}

TEST_F(PreviewPaneTest, WithoutAPreviewTheMouseLeavesTheReadoutAlone) {
  preview_.present = false;
  // A text the pane would not write itself shows that the fields were neither filled nor emptied.
  for (int i = 0; i < kReadoutCount; ++i) SetDlgItemTextA(window_, kReadoutBeforeRed + i, "x");
  SendMessageA(window_, WM_MOUSEMOVE, 0, At(Mm(10, 20)));
  EXPECT_EQ(Readout(), (std::vector<std::string>(6, "x")));
}

// ---- frame, ants and rulers on the screen -------------------------------------------

struct ShownCase {
  const char* label;
  double width;   // of the area, millimetres
  double height;
  bool shown;     // frame and rulers
};

const ShownCase kShownCases[] = {
    {"an area of 200 x 300 mm", 200.0, 300.0, true},
    {"an area of 12.7 x 12.7 mm: ticks every millimetre", 12.7, 12.7, true},
    {"no width", 0.0, 300.0, false},
    {"negative height", 200.0, -5.0, false},
    {"not a number", std::numeric_limits<double>::quiet_NaN(), 300.0, false},
    {"infinite", std::numeric_limits<double>::infinity(), 300.0, false},
};

TEST_F(PreviewPaneTest, FrameAndRulersOnlyForAnAreaWithASize) {
  pane().SetUnit(kUnitCentimetres);
  for (const ShownCase& c : kShownCases) {
    SCOPED_TRACE(c.label);
    preview_.params.areaRight = c.width;
    preview_.params.areaBottom = c.height;
    // Within the 12.7 mm area the right edge lies far outside, at 38.1 mm, but the top line at 2
    // mm is about 16% of the way down, so it still falls in the band checked below.
    pane().SetCropRect(CropRect{10, 2, 12.7 * 3, 10});
    Repaint();
    const RECT p = pane().ImageRect();
    // The image keeps its place even for an unusable area, so the checks below look at real
    // rectangles and not at empty ones, which would count 0.
    ASSERT_LT(p.left, p.right);
    const SIZE ruler = pane().RulerSize();
    // The horizontal ruler sits above P, the vertical one left of it; the frame's top
    // line is somewhere inside P's upper half.
    const RECT above{p.left, p.top - ruler.cy - 1, p.right, p.top - 1};
    const RECT left{p.left - ruler.cx - 1, p.top, p.left - 1, p.bottom};
    const RECT frameBand{p.left, p.top, p.right, p.top + (p.bottom - p.top) / 2};
    const Snapshot shown(window_);
    EXPECT_EQ(shown.CountOther(above, kPaneColour) > 0, c.shown);
    EXPECT_EQ(shown.CountOther(left, kPaneColour) > 0, c.shown);
    EXPECT_EQ(shown.CountOther(frameBand, kDisplayGrey) > 0, c.shown);
    // For a usable area the centre always grabs something, if only the start of a new frame; for
    // the others the mouse finds nothing at all.
    EXPECT_EQ(pane().HitTestCropFrame(POINT{(p.left + p.right) / 2, (p.top + p.bottom) / 2}) == kHandleNone,
              !c.shown);
  }
}

TEST_F(PreviewPaneTest, PixelsUnitShowsNoRulers) {
  pane().SetCropRect(CropRect{50, 50, 150, 150});
  Repaint();
  const RECT p = pane().ImageRect();
  const Snapshot shown(window_);
  EXPECT_EQ(shown.CountOther(RECT{p.left, kPane.top + 2, p.right, p.top - 1}, kPaneColour), 0);
  EXPECT_EQ(shown.CountOther(RECT{kPane.left + 2, p.top, p.left - 1, p.bottom}, kPaneColour), 0);
  // The frame's ants along its top line: 4 black and 4 white pixels, repeating from
  // wherever the phase starts them.
  int black = 0, white = 0;
  for (int x = kP.x + 50; x < kP.x + 150; ++x) {
    const COLORREF c = shown.Pixel(x, kP.y + 50);
    black += c == RGB(0, 0, 0) ? 1 : 0;
    white += c == RGB(255, 255, 255) ? 1 : 0;
    // The corners belong to the side columns, which start their own pattern.
    if (x >= kP.x + 59 && x < kP.x + 149) {
      EXPECT_EQ(c, shown.Pixel(x - 8, kP.y + 50)) << x;
    }
  }
  EXPECT_EQ(black + white, 100);
  // The 98 pixels between the corners are 12 full periods, 48 of each colour, and 2 more. Those 2
  // and the 2 corners may be either colour, which gives 48 to 52.
  EXPECT_GE(black, 48);
  EXPECT_LE(black, 52);
}

TEST_F(PreviewPaneTest, NoDisplayBitmapNoImageNoFrame) {
  // The scan parameters still describe a 200 x 300 mm area, so it is the missing bitmap alone that
  // removes image and frame.
  preview_.display.DestroyDib();
  pane().SetCropRect(CropRect{50, 50, 150, 150});
  Repaint();
  const RECT p = pane().ImageRect();
  EXPECT_TRUE(p.right <= p.left || p.bottom <= p.top);
  EXPECT_EQ(pane().HitTestCropFrame(Mm(100, 100)), kHandleNone);
  const Snapshot shown(window_);
  EXPECT_EQ(shown.CountOther(RECT{kPane.left + 2, kPane.top + 2, kPane.right - 2, kPane.bottom - 2}, kPaneColour), 0);
}

TEST_F(PreviewPaneTest, Pictures) {
  SavePicture("empty");
  // Something to look at in place of a scanned page: colour ramps.
  for (int y = 0; y < kDisplayHeight; ++y) {
    for (int x = 0; x < kDisplayWidth; ++x) {
      uint8_t* p = preview_.display.LineAddress(y, x);
      // The ramps stay within a byte: this one runs from 255 in the top row to 1 in the last, the
      // third from 128 to 255.
      p[0] = static_cast<uint8_t>(255 - y * 255 / kDisplayHeight);
      p[1] = static_cast<uint8_t>(x * 255 / kDisplayWidth);
      p[2] = static_cast<uint8_t>(128 + (x + y) % 128);
    }
  }
  pane().SetUnit(kUnitCentimetres);
  pane().SetCropRect(CropRect{30, 40, 160, 220});
  SavePicture("crop_centimetres");
  pane().SetUnit(kUnitInches);
  SavePicture("crop_inches");
}

// ---- tools --------------------------------------------------------------------------

TEST_F(PreviewPaneTest, PaperPresetsPlaceTheSizeAtTheShownSide) {
  struct Case {
    const char* label;
    int32_t size;
    int32_t mirror;
    bool zoomed;
    CropRect before;
    CropRect after;
  } const cases[] = {
      {"A5", 3, 0, false, {}, {0, 0, 147.99733, 209.97333}},
      {"A5 mirrored: at the right edge", 3, 1, false, {}, {67.90267, 0, 215.9, 209.97333}},
      {"custom keeps the crop", 0, 0, false, {1, 2, 30, 40}, {1, 2, 30, 40}},
      {"Letter while zoomed: zoom undo first", 6, 0, true, {}, {0, 0, 215.9, 279.4}},
  };
  // Mirrored A5 is placed from this width: its left edge is 215.9 - 147.99733 = 67.90267 and its
  // right edge the area's.
  preview_.params.areaRight = 215.9;
  preview_.params.areaBottom = 355.6;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    settings_.WriteDword("ImageMirror", c.mirror);
    dialog_.calls.clear();
    // Set anew for each case, since ZoomUndo clears it.
    dialog_.zoomed = c.zoomed;
    pane().SetCropRect(c.before);
    pane().OnPaperSizeChosen(c.size);
    EXPECT_EQ(settings_.Dword("DocumentSize"), c.size);
    // The expected sizes are written to five decimals, too coarse for the default tolerance.
    ExpectCrop(pane().GetCropRect(), c.after, 1e-5);
    // The toolbar is updated on both sides of the undo, and the order is part of what is checked.
    const std::vector<std::string> zoomedCalls{"toolbar", "zoom undo", "toolbar"};
    EXPECT_EQ(dialog_.calls, c.zoomed ? zoomedCalls : std::vector<std::string>{"toolbar"});
  }
}

TEST_F(PreviewPaneTest, AutoCropTakesTheContentBox) {
  struct Case {
    const char* label;
    bool present;
    bool found;
    ContentBox box;
    int displayWidth;
    int32_t mirror;
    CropRect after;
  } const cases[] = {
      {"box of the 200 x 300 display", true, true, {0, 0, 100, 100}, 200, 0, {0, 0, 200.0 * 100 / 199, 300.0 * 100 / 299}},
      {"mirrored", true, true, {0, 0, 100, 100}, 200, 1, {200 - 200.0 * 100 / 199, 0, 200, 300.0 * 100 / 299}},
      {"box under 12.7 mm: whole area", true, true, {10, 10, 15, 100}, 200, 0, {0, 0, 200, 300}},
      {"no box found: whole area", true, false, {}, 200, 0, {0, 0, 200, 300}},
      {"no preview: whole area", false, true, {0, 0, 100, 100}, 200, 0, {0, 0, 200, 300}},
      {"display one pixel wide: whole area", true, true, {0, 0, 100, 100}, 1, 0, {0, 0, 200, 300}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    preview_.present = c.present;
    preview_.boxFound = c.found;
    preview_.box = c.box;
    // The box is scaled by the display's last pixel, not its width: 200 * 100 / 199 is about 100.5
    // mm, mirrored 99.5 to 200. A box from 10 to 15 is about 5 mm and too small. With one pixel of
    // width the divisor would be 0, so the whole area is taken.
    ASSERT_NO_FATAL_FAILURE(preview_.MakeDisplay(c.displayWidth, 300));
    settings_.WriteDword("ImageMirror", c.mirror);
    // Starts from a standard size so that the return to 0 can be seen.
    settings_.WriteDword("DocumentSize", 2);
    dialog_.calls.clear();
    pane().AutoCrop();
    ExpectCrop(pane().GetCropRect(), c.after);
    EXPECT_EQ(settings_.Dword("DocumentSize"), 0);
    EXPECT_EQ(dialog_.calls, (std::vector<std::string>{"paper 0", "toolbar"}));
  }
}

TEST_F(PreviewPaneTest, MirrorFlipsTheCropAndLetsThePassSeeNone) {
  pane().SetCropRect(CropRect{10, 20, 60, 80});
  pane().Mirror();
  EXPECT_EQ(settings_.Dword("ImageMirror"), 1);
  // Left and right change places about the 200 mm width: 200 - 60 = 140 and 200 - 10 = 190.
  ExpectCrop(pane().GetCropRect(), CropRect{140, 20, 190, 80});
  ASSERT_EQ(preview_.cropsSeenByPasses.size(), 1u);
  // The crop is taken away during the pass and is back, flipped, when Mirror returns.
  EXPECT_TRUE(IsCropRectZero(preview_.cropsSeenByPasses[0]));
  EXPECT_EQ(dialog_.calls, (std::vector<std::string>{"toolbar", "orientation"}));

  // Without a preview the setting and the crop still flip back, but no second pass is run.
  preview_.present = false;
  pane().Mirror();
  EXPECT_EQ(settings_.Dword("ImageMirror"), 0);
  ExpectCrop(pane().GetCropRect(), CropRect{10, 20, 60, 80});
  EXPECT_EQ(preview_.cropsSeenByPasses.size(), 1u);
}

TEST_F(PreviewPaneTest, ColourReverseReprocessesAndRefreshesTheHistogram) {
  pane().ColourReverse();
  EXPECT_EQ(settings_.Dword("AdjustColorReverse"), 1);
  EXPECT_EQ(preview_.cropsSeenByPasses.size(), 1u);
  EXPECT_EQ(preview_.histogramRefreshes, 1);
  // The setting toggles even with nothing to reprocess; the counts staying at 1 show that neither
  // the pass nor the histogram was asked for again.
  preview_.present = false;
  pane().ColourReverse();
  EXPECT_EQ(settings_.Dword("AdjustColorReverse"), 0);
  EXPECT_EQ(preview_.cropsSeenByPasses.size(), 1u);
  EXPECT_EQ(preview_.histogramRefreshes, 1);
}

}  // namespace
}  // namespace tanzelot
