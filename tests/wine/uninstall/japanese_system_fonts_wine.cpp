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
    // Without SPIF_UPDATEINIFILE: for this session only; programs started later see it.
    ASSERT_TRUE(SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof metrics, &metrics, SPIF_SENDCHANGE));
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
