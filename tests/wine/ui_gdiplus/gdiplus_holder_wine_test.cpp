// CMyGdiplus: where its calls run (against a recording gdiplus.dll), and drawing through
// the real GDI+ of the prefix.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/win/module_path.h"
#include "scanner/tanzelot/ui/gdiplus/control_shapes_win.h"
#include "scanner/tanzelot/ui/gdiplus/my_gdiplus_win.h"
#include "tests/wine/ui_gdiplus/draw_target.h"
#include "tests/wine/ui_gdiplus/recording_gdiplus.h"

namespace tanzelot {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::DrawTarget;
using testing::RecordingGdiplus;

// --- where the calls run ----------------------------------------------------------

// The application object builds its holder at library load and destroys it at unload,
// both under the loader lock: neither may load a library or call GDI+.
TEST(GdiplusHolderCalls, BuildingAndDestroyingCallNothing) {
  RecordingGdiplus library;
  { CMyGdiplus holder(library); EXPECT_FALSE(holder.available()); }
  EXPECT_THAT(library.calls, IsEmpty());
}

TEST(GdiplusHolderCalls, DestroyedWhileStartedCallsNothing) {
  RecordingGdiplus library;
  auto holder = std::make_unique<CMyGdiplus>(library);
  holder->Startup();
  ASSERT_TRUE(holder->started());
  library.calls.clear();
  holder.reset();  // a host that unloads the source without disabling it
  EXPECT_THAT(library.calls, IsEmpty());
}

TEST(GdiplusHolderCalls, StartupTwiceStartsOnceAndKeepsTheLibrary) {
  RecordingGdiplus library;
  CMyGdiplus holder(library);
  holder.Startup();
  holder.Startup();
  EXPECT_THAT(library.calls, ElementsAre("LoadLibrary", "GdiplusStartup"));
  EXPECT_TRUE(holder.available());
  EXPECT_TRUE(holder.started());
}

TEST(GdiplusHolderCalls, ShutdownStopsOnceThenStartsAgain) {
  RecordingGdiplus library;
  CMyGdiplus holder(library);
  holder.Shutdown();  // never started
  holder.Startup();
  holder.Shutdown();
  holder.Shutdown();
  EXPECT_THAT(library.calls, ElementsAre("LoadLibrary", "GdiplusStartup", "GdiplusShutdown 5A17", "FreeLibrary"));
  EXPECT_FALSE(holder.started());
  EXPECT_TRUE(holder.available());

  library.calls.clear();
  holder.Startup();  // the host enables the source again
  EXPECT_THAT(library.calls, ElementsAre("LoadLibrary", "GdiplusStartup"));
  EXPECT_TRUE(holder.started());
}

// A holder that is not started draws nothing and the controls take the GDI path.
struct NotStartedCase {
  const char* name;
  bool missing;
  bool startupFails;
  bool available;
  std::vector<std::string> calls;  // of two Startup calls
};
const NotStartedCase kNotStartedCases[] = {
    {"library missing: looked for once", true, false, false, {"LoadLibrary"}},
    {"start-up refused: library freed, tried again",
     false,
     true,
     true,
     {"LoadLibrary", "GdiplusStartup", "FreeLibrary", "LoadLibrary", "GdiplusStartup", "FreeLibrary"}},
};

TEST(GdiplusHolderCalls, NotStartedDrawsNothingAndControlsUseGdi) {
  for (const NotStartedCase& c : kNotStartedCases) {
    SCOPED_TRACE(c.name);
    RecordingGdiplus library;
    library.missing = c.missing;
    library.startupFails = c.startupFails;
    CMyGdiplus holder(library);
    holder.Startup();
    holder.Startup();
    EXPECT_EQ(holder.available(), c.available);
    EXPECT_FALSE(holder.started());
    EXPECT_EQ(library.calls, c.calls);

    library.calls.clear();
    DrawTarget target;
    ASSERT_TRUE(target.ok());
    const POINT line[2] = {{5, 40}, {40, 40}};
    EXPECT_EQ(holder.FillTriangle(target.dc(), RGB(255, 0, 0), 20, 10, 21), 1);
    EXPECT_EQ(holder.DrawPolyline(line, target.dc(), 2), 1);
    EXPECT_EQ(target.ChangedAnywhere(), 0);
    holder.Shutdown();
    EXPECT_THAT(library.calls, IsEmpty());

    DrawHandleTriangle(holder, target.dc(), RGB(255, 0, 0), 20, 10, 21);
    EXPECT_EQ(target.Pixel(20, 24), RGB(255, 0, 0));
    EXPECT_THAT(library.calls, IsEmpty());
  }
}

TEST(GdiplusHolderCalls, TriangleGeometryColourAndEveryObjectDeleted) {
  RecordingGdiplus library;
  CMyGdiplus holder(library);
  holder.Startup();
  library.calls.clear();
  DrawTarget target;
  ASSERT_TRUE(target.ok());
  EXPECT_EQ(holder.FillTriangle(target.dc(), RGB(0x12, 0x34, 0x56), 20, 10, 9), 1);
  const std::string frame = [] {
    char text[64];
    std::snprintf(text, sizeof(text), "CreatePen1 %X 1.0 unit 0",
                  static_cast<unsigned>(OpaqueArgb(GetSysColor(COLOR_WINDOWFRAME))));
    return std::string(text);
  }();
  EXPECT_THAT(library.calls,
              ElementsAre("CreateFromHDC", "SetSmoothingMode 4", "CreateSolidFill FF123456", "FillPolygonI 3 mode 0",
                          "DeleteBrush", frame, "DrawLinesI 4", "DeletePen", "DeleteGraphics"));
  // Outline closed back to the apex; base corners at x -/+ height / 2 on line top + height - 1.
  ASSERT_EQ(library.lastPoints.size(), 4u);
  const int expected[4][2] = {{20, 10}, {16, 18}, {24, 18}, {20, 10}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(library.lastPoints[i].x, expected[i][0]) << i;
    EXPECT_EQ(library.lastPoints[i].y, expected[i][1]) << i;
  }
}

TEST(GdiplusHolderCalls, PolylineCopiesThePointsAndDeletesEveryObject) {
  RecordingGdiplus library;
  CMyGdiplus holder(library);
  holder.Startup();
  library.calls.clear();
  DrawTarget target;
  ASSERT_TRUE(target.ok());
  const POINT points[3] = {{1, 2}, {30, 4}, {5, 46}};
  EXPECT_EQ(holder.DrawPolyline(points, target.dc(), 3), 1);
  EXPECT_THAT(library.calls, ElementsAre("CreateFromHDC", "SetSmoothingMode 4", "CreatePen1 FF000000 1.2 unit 0",
                                         "DrawLinesI 3", "DeletePen", "DeleteGraphics"));
  ASSERT_EQ(library.lastPoints.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(library.lastPoints[i].x, points[i].x) << i;
    EXPECT_EQ(library.lastPoints[i].y, points[i].y) << i;
  }
}

// --- the real library ------------------------------------------------------------

TEST(GdiplusBinding, EveryFunctionMustBeFound) {
  GdiplusApi api{};
  EXPECT_FALSE(BindGdiplusApi(GetModuleHandleA("kernel32.dll"), &api));
  EXPECT_EQ(api.Startup, nullptr);  // nothing half-bound
  EXPECT_FALSE(BindGdiplusApi(nullptr, &api));

  tanz::UniqueModule module(LoadLibraryA(tanz::SystemDirectoryFile("gdiplus.dll").c_str()));
  ASSERT_TRUE(module);
  ASSERT_TRUE(BindGdiplusApi(module.get(), &api));
  EXPECT_NE(api.DrawLinesI, nullptr);
}

// Wine's GDI+ does not anti-alias, so the pixels are exact. Each test stops GDI+ again,
// also when it fails half-way, so that the next one starts from an unloaded library.
class GdiplusDrawing : public ::testing::Test {
 protected:
  void TearDown() override { holder.Shutdown(); }
  CMyGdiplus holder;
};

TEST_F(GdiplusDrawing, TriangleFillsItsCentreAndNothingOutsideItsBox) {
  holder.Startup();
  ASSERT_TRUE(holder.available());
  ASSERT_TRUE(holder.started());
  DrawTarget target;
  ASSERT_TRUE(target.ok());
  // Apex (20, 10), base from (10, 30) to (30, 30).
  EXPECT_EQ(holder.FillTriangle(target.dc(), RGB(255, 0, 0), 20, 10, 21), 1);
  EXPECT_EQ(target.Pixel(20, 24), RGB(255, 0, 0));
  EXPECT_EQ(target.ChangedOutside(10, 10, 30, 30), 0);
  EXPECT_NE(target.Pixel(20, 30), RGB(255, 255, 255));  // the outline's base
}

TEST_F(GdiplusDrawing, PolylineDrawsOnItsPointsOnly) {
  holder.Startup();
  ASSERT_TRUE(holder.started());
  DrawTarget target;
  ASSERT_TRUE(target.ok());
  const POINT points[2] = {{5, 40}, {40, 40}};
  EXPECT_EQ(holder.DrawPolyline(points, target.dc(), 2), 1);
  EXPECT_EQ(target.Pixel(20, 40), RGB(0, 0, 0));
  EXPECT_EQ(target.ChangedOutside(4, 39, 41, 41), 0);
}

// The library is loaded while GDI+ is started and only then.
TEST_F(GdiplusDrawing, LibraryLoadedOnlyWhileStarted) {
  ASSERT_EQ(GetModuleHandleA("gdiplus.dll"), nullptr);
  holder.Startup();
  ASSERT_TRUE(holder.started());
  EXPECT_NE(GetModuleHandleA("gdiplus.dll"), nullptr);
  holder.Shutdown();
  EXPECT_EQ(GetModuleHandleA("gdiplus.dll"), nullptr);
}

}  // namespace
}  // namespace tanzelot
