/*
 * Runs the reset, validation and start-up routines of the settings against an in-memory store.
 * Reset fills the store with defaults, validation answers 0 for good values, 1 for unreadable ones
 * and 2 for values that are not allowed, and start-up combines the two. Most cases therefore begin
 * with a reset, damage one entry and look at the result code or at what was put back. The preview
 * crop gets its own cases because it is a block of four doubles outside the setting table.
 */
#include <array>
#include "scanner/tanzelot/engine/settings/settings_routines.h"

#include <gtest/gtest.h>

#include "scanner/tanzelot/engine/settings/setting_definitions.h"
#include "tests/native/settings/memory_settings.h"

namespace {

using tanzelot::InitSettings;
using tanzelot::ResetSettings;
using tanzelot::ToneCurveTextValid;
using tanzelot::ValidateSettings;

// Kept at namespace scope because a plain function passed as callback cannot capture a counter;
// SetUp zeroes it so that counts do not leak between tests.
int g_cacheDeletes = 0;
int CountCacheDelete() {
  ++g_cacheDeletes;
  return 0;
}

class Settings : public ::testing::Test {
 protected:
  void SetUp() override { g_cacheDeletes = 0; }
  // A failed ASSERT here leaves only this helper, not the test that called it, although the test
  // is still marked as failed.
  void Reset() { ASSERT_EQ(ResetSettings(store, false), 0); }
  std::array<double, 4> Crop() {
    // Zeroed first so that the result is defined even if the read writes nothing.
    std::array<double, 4> c{};
    store.ReadBinary32("PreviewCrop", c.data());
    return c;
  }
  MemorySettings store;
};

// The paper follows the language flag: DocumentSize becomes 6 with a crop of 215.9 by 279.4 mm
// (8.5 by 11 inches) for English, and 1 with roughly 210 by 297 mm otherwise. DocumentSize is left
// out of the comparison with the table because its row holds the single default 1.
TEST_F(Settings, ResetWritesEveryDefaultAndThePaperOfTheLanguage) {
  for (bool english : {false, true}) {
    SCOPED_TRACE(english);
    MemorySettings s;
    ASSERT_EQ(ResetSettings(s, english), 0);
    for (auto* row = tanzelot::SettingTableBegin(); row != tanzelot::SettingTableEnd(); ++row) {
      if (row->kind == tanzelot::SettingKind::kTextList) {
        EXPECT_EQ(s.Text(row->name), row->DefaultText());
      } else if (std::string(row->name) != "DocumentSize") {
        EXPECT_EQ(s.Dword(row->name), row->DefaultValue()) << row->name;
      }
    }
    EXPECT_EQ(s.Dword("DocumentSize"), english ? 6 : 1);
    std::array<double, 4> crop{};
    s.ReadBinary32("PreviewCrop", crop.data());
    EXPECT_EQ(crop[0], 0.0);
    // Exact comparison of doubles: the stored crop has to be bit for bit this value, so a
    // different order of arithmetic when computing it may fail here.
    EXPECT_EQ(crop[2], english ? 215.9 : 209.97333333333333);
    EXPECT_EQ(crop[3], english ? 279.4 : 296.9683333333333);
    EXPECT_EQ(s.Text("MainWindowPos"), "");
    EXPECT_EQ(s.Text("ProgWindowPos"), "");
    // The defaults must pass validation themselves, or a freshly reset store would count as
    // invalid.
    EXPECT_EQ(ValidateSettings(s), 0);
  }
}

TEST_F(Settings, ResetReportsAFailedWrite) {
  // Takes the first and the last row of the table, the paper that depends on the language, and two
  // entries outside the table, so a result that is dropped at any of these stages shows up.
  for (const char* refused : {"ScannerConnectMethod", "UiDispError", "DocumentSize", "PreviewCrop", "ProgWindowPos"}) {
    SCOPED_TRACE(refused);
    MemorySettings s;
    s.refuseWrites.insert(refused);
    EXPECT_EQ(ResetSettings(s, false), 1);
  }
}

// Separates a value that was read but is not allowed (2) from one that could not be read (1).
// Curve x values may repeat, as in 0, 64, 64, 192, 255, but may not fall, as in 64 followed by 60.
TEST_F(Settings, ValidationOfValues) {
  struct Case {
    const char* label;
    const char* name;
    MemorySettings::Raw raw;  // planted after a reset
    int result;
  };
  // Copies the four bytes in the machine's own order. Building the raw entry by hand allows types
  // and sizes that the store's typed writers would not produce.
  auto dword = [](int32_t v) { return MemorySettings::Raw{tanzelot::regtype::kDword, std::string(reinterpret_cast<char*>(&v), 4)}; };
  auto text = [](const char* t) { return MemorySettings::Raw{tanzelot::regtype::kString, tanzelot::EncodeString(t)}; };
  const Case kCases[] = {
      // allowed
      {"scale at the top", "Scale", dword(400), 0},
      {"resolution in list", "Resolution", dword(1200), 0},
      {"sharpness bottom", "AdjustSharpness", dword(-2), 0},
      {"curve with equal x", "AdjustTonecurvePointPos", text("0,0,64,64,64,128,192,192,255,255"), 0},
      // not allowed
      {"scale 401", "Scale", dword(401), 2},
      {"resolution 200", "Resolution", dword(200), 2},
      {"colour mode 16", "ColorMode", dword(16), 2},
      {"gamma below", "AdjustGamma", dword(99), 2},
      {"curve one value short", "AdjustTonecurvePointPos", text("0,0,64,64,128,128,192,192,255"), 2},
      {"curve x decreasing", "AdjustTonecurvePointPos", text("0,0,64,64,60,128,192,192,255,255"), 2},
      {"curve trailing text", "AdjustTonecurvePointPos", text("0,0,64,64,128,128,192,192,255,255,"), 2},
      {"curve out of range", "AdjustTonecurvePointPos", text("0,0,64,64,128,300,192,192,255,255"), 2},
      {"point count 6", "AdjustTonecurvePointCount", dword(6), 2},
      // unreadable: never taken for a value
      {"text where a dword is expected", "Scale", text("100"), 1},
      {"short binary dword", "Resolution", {tanzelot::regtype::kBinary, std::string("\x2c\x01", 2)}, 1},
      {"dword where the curve text is expected", "AdjustTonecurvePointPos", dword(5), 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    MemorySettings s;
    ASSERT_EQ(ResetSettings(s, false), 0);
    // Written straight into the map after the reset, so the planted entry is the one thing that
    // can change the result.
    s.values[c.name] = c.raw;
    EXPECT_EQ(ValidateSettings(s), c.result);
  }
}

// The numbers are left, top, right and bottom in millimetres. The limits apply to the size as well
// as the position: 10 to 22.695 gives 12.695, which is accepted, while a height of 12.0 is
// refused.
TEST_F(Settings, ValidationOfThePreviewCrop) {
  struct Case {
    const char* label;
    std::array<double, 4> crop;
    int result;
  } const kCases[] = {
      {"whole A4", {0, 0, 209.97, 296.97}, 0},
      {"smallest", {10, 10, 22.695, 22.695}, 0},
      {"too narrow", {0, 0, 10, 300}, 2},
      {"too low", {0, 0, 100, 12.0}, 2},
      {"right beyond the glass", {0, 0, 217, 300}, 2},
      {"bottom beyond the glass", {0, 0, 100, 357}, 2},
      {"negative", {-1, 0, 100, 100}, 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    MemorySettings s;
    ASSERT_EQ(ResetSettings(s, false), 0);
    s.WriteBinary32("PreviewCrop", c.crop.data());
    EXPECT_EQ(ValidateSettings(s), c.result);
  }
  // A crop that is not 32 bytes of finite numbers cannot be read.
  MemorySettings s;
  ASSERT_EQ(ResetSettings(s, false), 0);
  s.values["PreviewCrop"] = {tanzelot::regtype::kBinary, std::string(8, '\0')};
  // Gives 2, whereas an unreadable entry of the setting table gives 1.
  EXPECT_EQ(ValidateSettings(s), 2);
}

// Validation also repairs: it writes a new crop to the store and still answers 0. The size comes
// from the stored DocumentSize, here 6, and not from the language of the earlier reset, which had
// chosen paper 1.
TEST_F(Settings, AllZeroCropBecomesTheWholePaper) {
  Reset();
  store.WriteDword("DocumentSize", 6);
  const double zero[4] = {0, 0, 0, 0};
  store.WriteBinary32("PreviewCrop", zero);
  ASSERT_EQ(ValidateSettings(store), 0);
  EXPECT_EQ(Crop(), (std::array<double, 4>{0, 0, 215.9, 279.4}));
}

TEST_F(Settings, FirstRunResetsEverythingAndDeletesThePreviewCache) {
  ASSERT_EQ(InitSettings(store, false, CountCacheDelete), 0);
  EXPECT_EQ(g_cacheDeletes, 1);
  EXPECT_EQ(store.Dword("InitializeStatus"), 0);
  EXPECT_EQ(store.Dword("Scale"), 100);
  EXPECT_EQ(store.Dword("UiDispError"), 1);
  EXPECT_EQ(store.Dword("ErrorStatus"), 0);
  EXPECT_EQ(store.Text("ErrorMessage"), "");
}

// The second start finds valid settings, so Scale stays at 250 and the delete count stays at 1
// from the first start. The error entries are put back even when nothing else is.
TEST_F(Settings, ValidSettingsAreKept) {
  ASSERT_EQ(InitSettings(store, false, CountCacheDelete), 0);
  store.WriteDword("Scale", 250);
  store.WriteDword("UiDispError", 0);
  store.WriteDword("ErrorStatus", 10);
  ASSERT_EQ(InitSettings(store, false, CountCacheDelete), 0);
  EXPECT_EQ(g_cacheDeletes, 1);
  EXPECT_EQ(store.Dword("Scale"), 250);
  EXPECT_EQ(store.Dword("UiDispError"), 1);  // the last error is cleared at every start
  EXPECT_EQ(store.Dword("ErrorStatus"), 0);
}

// One bad entry resets the whole set: Scale holds a valid 250 and still returns to 100. The text
// "1000" would equal the default as a number, but its type makes it unreadable.
TEST_F(Settings, InvalidOrUnreadableSettingsAreReset) {
  for (bool unreadable : {false, true}) {
    SCOPED_TRACE(unreadable);
    MemorySettings s;
    // The damage has to come after this first start, which would otherwise overwrite it. A null
    // callback is accepted.
    ASSERT_EQ(InitSettings(s, false, nullptr), 0);
    if (unreadable) {
      s.values["AdjustGamma"] = {tanzelot::regtype::kString, tanzelot::EncodeString("1000")};
    } else {
      s.WriteDword("AdjustGamma", 99999);
    }
    s.WriteDword("Scale", 250);
    ASSERT_EQ(InitSettings(s, false, CountCacheDelete), 0);
    EXPECT_EQ(s.Dword("AdjustGamma"), 1000);
    EXPECT_EQ(s.Dword("Scale"), 100);
  }
}

TEST_F(Settings, FailedResetIsReportedAndNotMarkedDone) {
  store.refuseWrites.insert("AdjustHue");
  EXPECT_EQ(InitSettings(store, false, nullptr), 1);
  // The store answers -999999 for an entry that is absent, so a failed reset must leave no
  // InitializeStatus behind.
  EXPECT_EQ(store.Dword("InitializeStatus"), -999999);  // never written
}

// The count is in points, so 5 asks for exactly ten numbers. Blanks are accepted before a number
// but not after the last one. A count of 4 is refused even with four well-formed pairs, and so is
// a number too large for 32 bits.
TEST(ToneCurveText, Forms) {
  struct Case {
    int count;
    const char* text;
    bool valid;
  } const kCases[] = {
      {5, "0,0,64,64,128,128,192,192,255,255", true},
      {5, " 0, 0,64,64,128,128,192,192,255,+255", true},  // the C reader's blanks and sign
      {5, "0,0,64,64,128,128,192,192,255,255 ", false},
      {5, "0,0,64,64,128,128,192,192,255", false},
      {5, "0,0,,64,128,128,192,192,255,255", false},
      {5, "0,0,64,64,128,128,192,192,255,255,0,0", false},
      {5, "0,-1,64,64,128,128,192,192,255,255", false},
      {5, "", false},
      {4, "0,0,64,64,128,128,255,255", false},
      {5, "0;0,64,64,128,128,192,192,255,255", false},
      {5, "99999999999999,0,64,64,128,128,192,192,255,255", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ToneCurveTextValid(c.count, c.text), c.valid);
  }
}

}  // namespace
