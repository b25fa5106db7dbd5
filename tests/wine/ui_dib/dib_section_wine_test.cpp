// CMyDibSection2 under Wine: real DIB sections (refused sizes leave the object empty),
// the fill as GDI reads it, composites, drawing, and pictures loaded from the installed
// stand-in T7310RES.dll (system directory) and from the test picture module.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/framework/win_app.h"
#include "common/win/gdi_scope.h"
#include "common/win/module_path.h"
#include "common/win/unique_handle.h"
#include "scanner/tanzelot/ui/dib/my_dib_section2_win.h"
#include "testbed/dib_pictures/dib_picture_ids.h"
#include "testbed/resources/resource_ids.h"
#include "testbed/resources/testing/stand_in_files.h"

namespace tanzelot {
namespace {

// A failure here is recorded without ending the test, so a loop over cases can go on to the next
// one.
void ExpectEmpty(const CMyDibSection2& dib) {
  EXPECT_EQ(dib.bitmap(), nullptr);
  EXPECT_EQ(dib.header(), nullptr);
  EXPECT_EQ(dib.pixels(), nullptr);
}

// Bytes per line, rounded up to a multiple of 4 as GDI lays out DIB lines: 5 pixels of 24 bits are
// 120 bits, (120 + 31) / 32 * 4 = 16 bytes, one of them padding.
int StrideOf(const CMyDibSection2& dib) { return (dib.width() * dib.bits() + 31) / 32 * 4; }

// The colour GDI sees at (x, y) of the bitmap.
COLORREF PixelSeenByGdi(const CMyDibSection2& dib, int x, int y) {
  // The order of these three matters: they are destroyed in reverse, so the bitmap is deselected
  // before its memory DC goes. GDI lets a bitmap be selected into only one DC at a time, so the
  // caller must not have it selected elsewhere.
  tanz::WindowDc screen(nullptr);
  tanz::UniqueCreatedDc dc(CreateCompatibleDC(screen.get()));
  tanz::ScopedSelectObject select(dc.get(), dib.bitmap());
  return GetPixel(dc.get(), x, y);
}

// Height stands before width, in the order CreateDib takes them.
struct CreateCase {
  int bits, height, width;
  int result;
};

TEST(DibSection, CreatesBottomUpSectionsAndRefusesBadSizesLeavingItEmpty) {
  // The last refused case is the exact size limit: 32768 pixels of 4 bytes times 16384 lines is
  // 2^31 bytes, one more than a signed 32-bit int can hold.
  const CreateCase cases[] = {
      {24, 3, 5, 0}, {32, 2, 2, 0}, {8, 4, 3, 0}, {1, 2, 9, 0}, {4, 2, 3, 0}, {16, 2, 2, 0},
      // refused: sizes <= 0 (a negative height would be a top-down section), depths, 2 GiB
      {24, -3, 5, 255}, {24, 0, 5, 255}, {24, 3, 0, 255}, {24, 3, -5, 255},
      {12, 3, 5, 255}, {48, 3, 5, 255}, {0x4D4E5048, 3, 5, 255}, {32, 16384, 32768, 255},
  };
  for (const CreateCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.bits) + " bits " + std::to_string(c.width) + " x " + std::to_string(c.height));
    CMyDibSection2 dib;
    ASSERT_EQ(dib.CreateDib(24, 2, 2, 96), 0);  // a bitmap that a refused size must release
    EXPECT_EQ(dib.CreateDib(c.bits, c.height, c.width, 300), c.result);
    if (c.result != 0) {
      ExpectEmpty(dib);
      continue;
    }
    DIBSECTION section{};
    // GetObject fills a whole DIBSECTION only for a bitmap made as a DIB section; for a plain
    // bitmap it returns the smaller size of a BITMAP, so the returned size proves the kind.
    ASSERT_EQ(GetObjectA(dib.bitmap(), sizeof(section), &section), static_cast<int>(sizeof(section)));
    EXPECT_EQ(section.dsBmih.biWidth, c.width);
    EXPECT_EQ(section.dsBmih.biHeight, c.height);  // positive: bottom-up
    EXPECT_EQ(section.dsBmih.biBitCount, c.bits);
    EXPECT_EQ(section.dsBm.bmBits, dib.pixels());
    EXPECT_EQ(section.dsBm.bmWidthBytes, StrideOf(dib));
    EXPECT_EQ(dib.header()->bmiHeader.biXPelsPerMeter, 11811);  // 300 dpi
    EXPECT_EQ(dib.LineAddress(0, 0), dib.pixels() + StrideOf(dib) * (c.height - 1));
    EXPECT_EQ(dib.LineAddress(c.height - 1, 0), dib.pixels());
    // A line number below zero is expected to give the start of the pixels, not an address past
    // their end.
    EXPECT_EQ(dib.LineAddress(-1, 0), dib.pixels());
  }
}

TEST(DibSection, SameSizeKeepsTheBitmapAndItsPixels) {
  CMyDibSection2 dib;
  ASSERT_EQ(dib.CreateDib(24, 3, 5, 96), 0);
  const HBITMAP first = dib.bitmap();
  // A marker byte: it survives only if the next call neither replaces nor clears the pixels,
  // although that call asks for another resolution.
  dib.pixels()[0] = 0x5A;
  EXPECT_EQ(dib.CreateDib(24, 3, 5, 200), 0);
  EXPECT_EQ(dib.bitmap(), first);
  EXPECT_EQ(dib.pixels()[0], 0x5A);
  EXPECT_EQ(dib.CreateDib(24, 4, 5, 96), 0);
  EXPECT_EQ(dib.height(), 4);
  EXPECT_EQ(dib.DestroyDib(), 0);
  ExpectEmpty(dib);
}

// The colour has red in its low byte, as in a COLORREF; at 32 bits the top byte is the alpha as
// well. So 0x80102030 is red 0x30, green 0x20, blue 0x10 with alpha 0x80.
struct FillCase {
  int bits;
  COLORREF colour;
  COLORREF seen;  // what GDI reads at every pixel
};

TEST(DibSection, FillIsSeenByGdiInEveryDepth) {
  const FillCase cases[] = {
      {32, 0x80102030, RGB(0x30, 0x20, 0x10)},
      {24, RGB(0x30, 0x20, 0x10), RGB(0x30, 0x20, 0x10)},
      {24, RGB(0x77, 0x77, 0x77), RGB(0x77, 0x77, 0x77)},
      {8, RGB(0x80, 0x20, 0x10), RGB(0x80, 0x80, 0x80)},  // the red byte, through the grey palette
  };
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.bits);
    CMyDibSection2 dib;
    ASSERT_EQ(dib.CreateDib(c.bits, 3, 4, 96), 0);
    dib.Fill(c.colour);
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 4; ++x) EXPECT_EQ(PixelSeenByGdi(dib, x, y), c.seen) << x << "," << y;
    }
    if (c.bits == 32) {
      EXPECT_EQ(dib.LineAddress(1, 2)[3], 0x80);
    }
  }
  // At 16 bits Fill leaves the pixels alone. Two lines of 2 pixels take 4 bytes each, so the 8
  // bytes cover the whole bitmap.
  CMyDibSection2 sixteen;
  ASSERT_EQ(sixteen.CreateDib(16, 2, 2, 96), 0);
  std::memset(sixteen.pixels(), 0x11, 8);
  sixteen.Fill(0x00FFFFFF);
  EXPECT_EQ(std::vector<uint8_t>(sixteen.pixels(), sixteen.pixels() + 8), std::vector<uint8_t>(8, 0x11));
}

TEST(DibSection, CompositeCutsToNarrowAndShortSourcesAndBlendsByAlpha) {
  CMyDibSection2 dest, narrow, blend;
  ASSERT_EQ(dest.CreateDib(24, 4, 6, 96), 0);
  ASSERT_EQ(narrow.CreateDib(24, 1, 2, 96), 0);
  ASSERT_EQ(blend.CreateDib(32, 1, 1, 96), 0);
  dest.Fill(RGB(100, 100, 100));
  narrow.Fill(RGB(10, 20, 30));
  blend.Fill(0xFF0000FF);  // opaque red
  // The area asked for is larger than the source, so only columns 3 and 4 of the top line change.
  EXPECT_EQ(dest.AlphaComposite(3, 6, 4, narrow), 0);  // 2 columns, 1 line
  // An x of -1 skips one source column, and this source has just one. Nothing is drawn, yet the
  // result is still 0.
  EXPECT_EQ(dest.AlphaComposite(-1, 2, 4, blend), 0);  // skip >= the source's width
  EXPECT_EQ(dest.AlphaComposite(7, 2, 4, narrow), 0);  // x beyond the bitmap
  EXPECT_EQ(dest.AlphaComposite(0, 1, 1, blend), 0);
  const COLORREF grey = RGB(100, 100, 100), copied = RGB(10, 20, 30);
  // The second line must stay grey throughout, which shows that the one-line sources were not
  // carried on downwards.
  const COLORREF expected[2][6] = {{RGB(255, 0, 0), grey, grey, copied, copied, grey},
                                   {grey, grey, grey, grey, grey, grey}};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 6; ++x) EXPECT_EQ(PixelSeenByGdi(dest, x, y), expected[y][x]) << x << "," << y;
  }
}

TEST(DibSection, DrawStretchesTheBitmapOntoADc) {
  CMyDibSection2 dib, target;
  ASSERT_EQ(dib.CreateDib(24, 2, 2, 96), 0);
  ASSERT_EQ(target.CreateDib(24, 4, 4, 96), 0);
  dib.Fill(RGB(0, 0, 200));
  target.Fill(RGB(0, 0, 0));
  {
    tanz::WindowDc screen(nullptr);
    tanz::UniqueCreatedDc dc(CreateCompatibleDC(screen.get()));
    tanz::ScopedSelectObject select(dc.get(), target.bitmap());
    // The inner block ends right after this call so that the target is deselected before
    // PixelSeenByGdi selects it into another DC.
    dib.Draw(dc.get(), 4, 4, 2, 2);
  }
  // GDI may batch drawing calls; the flush completes them before the pixels are looked at.
  GdiFlush();
  EXPECT_EQ(PixelSeenByGdi(target, 0, 0), RGB(0, 0, 200));
  // This corner lies outside an unscaled 2 x 2 copy and would still be black without the stretch.
  EXPECT_EQ(PixelSeenByGdi(target, 3, 3), RGB(0, 0, 200));
}

// Loads pictures with a resource module in place, as the data source's application
// object sets it.
class PictureLoad : public ::testing::Test {
 protected:
  // An ASSERT in a helper leaves only the helper, so the tests wrap this call in
  // ASSERT_NO_FATAL_FAILURE to stop when the module does not load.
  void UseModule(const std::string& path) {
    module_.reset(LoadLibraryA(path.c_str()));
    ASSERT_TRUE(module_) << path << " error " << GetLastError();
    app_.setResourceHandle(module_.get());
  }
  // Members are destroyed in reverse order, module_ before app_, so the handle is cleared here
  // while the module is still loaded.
  void TearDown() override { app_.setResourceHandle(nullptr); }

  tanz::CWinApp app_;
  tanz::UniqueModule module_;
};

TEST_F(PictureLoad, BitmapResourceOfTheInstalledStandIn) {
  ASSERT_NO_FATAL_FAILURE(UseModule(tanz::SystemDirectoryFile("T7310RES.dll")));
  CMyDibSection2 dib;
  ASSERT_EQ(dib.LoadImageResource(IDB_TOOLBAR_NORMAL, 24), 0);
  // The same picture as GDI gives it, read independently.
  tanz::UniqueBitmap reference(static_cast<HBITMAP>(
      LoadImageA(module_.get(), MAKEINTRESOURCEA(IDB_TOOLBAR_NORMAL), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
  BITMAP size{};
  ASSERT_NE(GetObjectA(reference.get(), sizeof(size), &size), 0);
  // The sizes must agree before the comparison below, which reads as many bytes from the bitmap as
  // the reference height calls for.
  ASSERT_EQ(dib.width(), size.bmWidth);
  ASSERT_EQ(dib.height(), size.bmHeight);
  EXPECT_EQ(dib.bits(), 24);
  BITMAPINFO info{};
  // The positive height makes GetDIBits deliver bottom-up lines, the order in which the bitmap
  // stores them, so both buffers can be compared as a whole.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), size.bmWidth, size.bmHeight, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  std::vector<uint8_t> expected(static_cast<size_t>(StrideOf(dib)) * size.bmHeight);
  tanz::WindowDc screen(nullptr);
  ASSERT_EQ(GetDIBits(screen.get(), reference.get(), 0, size.bmHeight, expected.data(), &info, DIB_RGB_COLORS),
            size.bmHeight);
  EXPECT_EQ(std::vector<uint8_t>(dib.pixels(), dib.pixels() + expected.size()), expected);

  // Into an existing, smaller bitmap: its top-left part, its size kept.
  CMyDibSection2 small;
  ASSERT_EQ(small.CreateDib(24, 5, 7, 96), 0);
  // The depth of 8 has no effect here: the existing bitmap keeps its 24 bits.
  ASSERT_EQ(small.LoadImageResource(IDB_TOOLBAR_NORMAL, 8), 0);
  EXPECT_EQ(small.width(), 7);
  EXPECT_EQ(small.bits(), 24);
  // The two bitmaps have different strides, so they are compared line by line, and only over the 7
  // * 3 = 21 bytes of real pixels, without the padding.
  for (int line = 0; line < 5; ++line) {
    EXPECT_EQ(0, std::memcmp(small.LineAddress(line, 0), dib.LineAddress(line, 0), 7 * 3)) << line;
  }
}

TEST_F(PictureLoad, OrientationPicturesOfTheInstalledStandIn) {
  ASSERT_NO_FATAL_FAILURE(UseModule(tanz::SystemDirectoryFile("T7310RES.dll")));
  // The loop relies on the picture numbers being consecutive.
  for (int id = IDP_ROT180_SIMPLEX; id <= IDP_NONE_DUPLEX; ++id) {
    SCOPED_TRACE(id);
    CMyDibSection2 dib;
    ASSERT_EQ(dib.LoadImageResource(id, 24), 0);
    // 24 bits were asked for, but a picture with alpha comes out at 32.
    EXPECT_EQ(dib.bits(), 32);
    EXPECT_TRUE(dib.width() == 22 || dib.width() == 46) << dib.width();
    EXPECT_EQ(dib.height(), 26);
    // Alpha as stored, and opaque pixels turned from red-first into blue-first.
    HRSRC found = FindResourceA(module_.get(), MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(10));
    const auto* file = static_cast<const uint8_t*>(LockResource(LoadResource(module_.get(), found)));
    ASSERT_NE(file, nullptr);
    // The pixels are taken to be the last width * 26 * 4 bytes of the resource: 2288 bytes for a
    // width of 22, 4784 for 46.
    const size_t strip = SizeofResource(module_.get(), found) - static_cast<size_t>(dib.width()) * 26 * 4;
    int opaque = 0;
    for (int y = 0; y < 26; ++y) {
      for (int x = 0; x < dib.width(); ++x) {
        // The stored lines run top to bottom without padding, while LineAddress maps y into the
        // bottom-up bitmap.
        const uint8_t* source = file + strip + (static_cast<size_t>(y) * dib.width() + x) * 4;
        const uint8_t* pixel = dib.LineAddress(y, x);
        ASSERT_EQ(pixel[3], source[3]) << x << "," << y;
        // Only the alpha is compared for pixels that are not opaque, since loading may rescale
        // their colours by it.
        if (source[3] != 255) continue;
        ++opaque;
        ASSERT_EQ(pixel[0], source[2]);
        ASSERT_EQ(pixel[1], source[1]);
        ASSERT_EQ(pixel[2], source[0]);
      }
    }
    // Without at least one opaque pixel the colour checks above would have passed without testing
    // anything.
    EXPECT_GT(opaque, 0);
  }
}

TEST_F(PictureLoad, AMissingNumberGives4AndLeavesTheObjectEmpty) {
  ASSERT_NO_FATAL_FAILURE(UseModule(tanz::SystemDirectoryFile("T7310RES.dll")));
  for (int id : {0, 7999}) {
    SCOPED_TRACE(id);
    CMyDibSection2 dib;
    EXPECT_EQ(dib.LoadImageResource(id, 24), 4);
    ExpectEmpty(dib);
  }
}

// For a refused picture the bits are not looked at, so those cases hold 0.
struct CaseFile {
  int id;
  int result;
  int bits;
};

TEST_F(PictureLoad, CasesOfTheTestPictureModule) {
  ASSERT_NO_FATAL_FAILURE(UseModule(testbed::PathBesideProgram("dib_pictures.dll")));
  const CaseFile cases[] = {
      {IDP_CASE_RGB_LITTLE_ENDIAN, 0, 24}, {IDP_CASE_RGB_BIG_ENDIAN, 0, 24}, {IDP_CASE_ZERO_DENOMINATOR, 0, 24},
      {IDP_CASE_SECOND_DIRECTORY, 4, 0},  {IDP_CASE_ENTRIES_33, 4, 0},      {IDP_CASE_TRUNCATED_STRIP, 4, 0},
  };
  for (const CaseFile& c : cases) {
    SCOPED_TRACE(c.id);
    CMyDibSection2 dib;
    EXPECT_EQ(dib.LoadImageResource(c.id, 8), c.result);
    if (c.result != 0) {
      ExpectEmpty(dib);
      continue;
    }
    ASSERT_EQ(dib.bits(), c.bits);
    ASSERT_EQ(dib.width(), 4);
    ASSERT_EQ(dib.height(), 3);
    // 96 dpi is 96 / 0.0254 = 3779.5 pixels per metre, cut to 3779. A zero denominator does not
    // refuse the picture; it only leaves the resolution at 0.
    EXPECT_EQ(dib.header()->bmiHeader.biXPelsPerMeter, c.id == IDP_CASE_ZERO_DENOMINATOR ? 0 : 3779);
    // make_cases.py: pixel (x, y) is red 40x + 1, green 60y + 2, blue 10x + 20y + 3.
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 4; ++x) {
        // The formula tells channels and lines apart: pixel (3, 2) is red 121, green 122, blue 73,
        // so a swapped channel or a flipped picture fails.
        EXPECT_EQ(PixelSeenByGdi(dib, x, y), RGB(40 * x + 1, 60 * y + 2, 10 * x + 20 * y + 3)) << x << "," << y;
      }
    }
  }
}

TEST_F(PictureLoad, PremultipliedPixelIsDividedByItsAlpha) {
  ASSERT_NO_FATAL_FAILURE(UseModule(testbed::PathBesideProgram("dib_pictures.dll")));
  CMyDibSection2 dib;
  ASSERT_EQ(dib.LoadImageResource(IDP_CASE_PREMULTIPLIED_PIXEL, 24), 0);
  ASSERT_EQ(dib.bits(), 32);
  const uint8_t* pixel = dib.LineAddress(0, 0);
  // The expected colours are at full strength: a red of 127 premultiplied by alpha 128 is 127 *
  // 128 / 255, about 64. The alpha itself stays as it is.
  EXPECT_EQ(pixel[2], 127);  // red
  EXPECT_EQ(pixel[1], 63);   // green
  EXPECT_EQ(pixel[0], 31);   // blue
  EXPECT_EQ(pixel[3], 128);  // alpha
}

}  // namespace
}  // namespace tanzelot
