// The pictures of drvremove are taken under LANG=ja_JP.UTF-8, but the system fonts of the
// test prefix (captions, menus, message boxes) are Wine's Tahoma, which has no Japanese
// glyphs: captions and message texts came out as boxes. For the run of these tests, the
// session's system fonts are IPA Gothic (fonts-ipafont-gothic), which has them; the
// program's own dialog fonts are untouched. The change is not written to the user's
// settings and is undone at the end, so the session's other tests keep the defaults.
#include <windows.h>

#include <gtest/gtest.h>

namespace uninstall {
namespace {

constexpr wchar_t kJapaneseFace[] = L"IPAGothic";

class JapaneseSystemFonts : public ::testing::Environment {
 public:
  void SetUp() override {
    saved_.cbSize = sizeof saved_;
    haveSaved_ = SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof saved_, &saved_, 0) != FALSE;
    ASSERT_TRUE(haveSaved_);
    NONCLIENTMETRICSW metrics = saved_;
    for (LOGFONTW* font : {&metrics.lfCaptionFont, &metrics.lfSmCaptionFont, &metrics.lfMenuFont,
                           &metrics.lfStatusFont, &metrics.lfMessageFont}) {
      lstrcpynW(font->lfFaceName, kJapaneseFace, LF_FACESIZE);
    }
    ASSERT_TRUE(HasJapaneseGlyphs(metrics.lfCaptionFont)) << "is fonts-ipafont-gothic installed?";
    // Without SPIF_UPDATEINIFILE: for this session only; programs started later see it.
    ASSERT_TRUE(SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof metrics, &metrics, SPIF_SENDCHANGE));
  }

  // Whether the font has a glyph for a kana of the program's caption.
  static bool HasJapaneseGlyphs(const LOGFONTW& description) {
    HFONT font = CreateFontIndirectW(&description);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, font);
    WORD glyph = 0xFFFF;
    const bool mapped = GetGlyphIndicesW(dc, L"\u30D7", 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS) == 1;
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(font);
    return mapped && glyph != 0xFFFF;
  }
  void TearDown() override {
    if (haveSaved_) SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof saved_, &saved_, SPIF_SENDCHANGE);
  }

 private:
  NONCLIENTMETRICSW saved_{};
  bool haveSaved_ = false;
};

::testing::Environment* const g_japaneseSystemFonts = ::testing::AddGlobalTestEnvironment(new JapaneseSystemFonts);

}  // namespace
}  // namespace uninstall
