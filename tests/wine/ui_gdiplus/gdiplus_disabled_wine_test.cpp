// Run with gdiplus.dll switched off in Wine (WINEDLLOVERRIDES=gdiplus=d): the holder finds
// GDI+ missing and the controls' shapes are drawn with GDI.
#include <gtest/gtest.h>

#include "common/win/module_path.h"
#include "scanner/tanzelot/ui/gdiplus/control_shapes_win.h"
#include "scanner/tanzelot/ui/gdiplus/my_gdiplus_win.h"
#include "tests/wine/ui_gdiplus/draw_target.h"

namespace tanzelot {
namespace {

using testing::DrawTarget;

TEST(GdiplusDisabled, NotAvailableAndShapesDrawnWithGdi) {
  // The run is only meaningful when the library really cannot be loaded.
  HMODULE probe = LoadLibraryA(tanz::SystemDirectoryFile("gdiplus.dll").c_str());
  const DWORD error = GetLastError();
  if (probe != nullptr) FreeLibrary(probe);
  ASSERT_EQ(probe, nullptr) << "gdiplus.dll loads: WINEDLLOVERRIDES=gdiplus=d not in effect";
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_MOD_NOT_FOUND));

  CMyGdiplus holder;
  holder.Startup();
  EXPECT_FALSE(holder.available());
  EXPECT_FALSE(holder.started());

  DrawTarget target;
  ASSERT_TRUE(target.ok());
  EXPECT_EQ(holder.FillTriangle(target.dc(), RGB(255, 0, 0), 20, 10, 21), 1);
  EXPECT_EQ(target.ChangedAnywhere(), 0);

  DrawHandleTriangle(holder, target.dc(), RGB(255, 0, 0), 20, 10, 21);
  EXPECT_EQ(target.Pixel(20, 24), RGB(255, 0, 0));
  EXPECT_EQ(target.ChangedOutside(10, 10, 30, 30), 0);

  const POINT line[2] = {{5, 40}, {40, 40}};
  DrawCurvePolyline(holder, line, target.dc(), 2);
  EXPECT_EQ(target.Pixel(20, 40), RGB(0, 0, 0));
  EXPECT_EQ(target.ChangedOutside(4, 10, 41, 41), 0);
  holder.Shutdown();
}

}  // namespace
}  // namespace tanzelot
