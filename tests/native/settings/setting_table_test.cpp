/*
 * Compares the built-in setting table, row by row, with a second copy written out by hand. One
 * pointer walks the real table while a loop walks the expected one, so the two must agree in order
 * as well as in content. Each name is also looked up, which ties the search function to the same
 * rows.
 */
#include "scanner/tanzelot/engine/settings/setting_definitions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tanzelot::SettingKind;

struct Expected {
  const char* name;
  SettingKind kind;
  int32_t defaultValue;           // enum and range
  // Stays empty for a text list, whose expected text is written in the test itself.
  std::vector<int32_t> allowed;   // enum: in dialog order; range: {min, max}
};

// Position matters here: a row added to or moved in the real table has to be added or moved at the
// same place in this list.
const Expected kTable[] = {
    {"ScannerConnectMethod", SettingKind::kEnum, 0, {0, 1}},
    {"DontShowSelConnectDlg", SettingKind::kEnum, 0, {0, 1}},
    {"ADF_Mode", SettingKind::kEnum, 0, {0, 1}},
    {"ColorMode", SettingKind::kEnum, 1, {24, 8, 0x4D4E5048, 1}},
    {"DocumentSize", SettingKind::kEnum, 1, {1, 2, 3, 4, 5, 6, 7, 0}},
    {"Resolution", SettingKind::kEnum, 300, {150, 300, 600, 1200, 2400, 4800}},
    {"Scale", SettingKind::kRange, 100, {25, 400}},
    {"AdjustMode", SettingKind::kEnum, 0, {0, 1}},
    {"Rotation", SettingKind::kEnum, 0, {0, 6, 4, 2}},
    {"RotateBackSide", SettingKind::kEnum, 0, {0, 1}},
    {"AdjustTabSelect", SettingKind::kEnum, 0, {0, 1, 2, 3, 4, 5}},
    {"AdjustBrightness", SettingKind::kRange, 0, {-100, 100}},
    {"AdjustContorast", SettingKind::kRange, 0, {-100, 100}},
    {"AdjustDescreen", SettingKind::kEnum, 0, {0, 1}},
    {"AdjustSharpness", SettingKind::kRange, 0, {-2, 3}},
    {"AdjustLowDensityAdjustment", SettingKind::kRange, 0, {0, 100}},
    {"AdjustTonecurveMode", SettingKind::kEnum, 4, {2, 3, 4}},
    {"AdjustTonecurvePointCount", SettingKind::kEnum, 5, {5}},
    {"AdjustTonecurvePointPos", SettingKind::kTextList, 0, {}},
    {"AdjustTonecurveValue", SettingKind::kRange, 0, {-100, 100}},
    {"AdjustColorBalanceSelectSMH", SettingKind::kEnum, 0, {0, 1, 2}},
    {"AdjustColorBalanceCR_S", SettingKind::kRange, 0, {-100, 100}},
    {"AdjustColorBalanceMG_S", SettingKind::kRange, 0, {-100, 100}},
    {"AdjustColorBalanceYB_S", SettingKind::kRange, 0, {-100, 100}},
    {"AdjustColorBalanceCR_M", SettingKind::kRange, 0, {-100, 100}},
    {"AdjustColorBalanceMG_M", SettingKind::kRange, 0, {-100, 100}},
    {"AdjustColorBalanceYB_M", SettingKind::kRange, 0, {-100, 100}},
    {"AdjustColorBalanceCR_H", SettingKind::kRange, 0, {-100, 100}},
    {"AdjustColorBalanceMG_H", SettingKind::kRange, 0, {-100, 100}},
    {"AdjustColorBalanceYB_H", SettingKind::kRange, 0, {-100, 100}},
    {"AdjustBlackPoint", SettingKind::kRange, 0, {0, 255}},
    {"AdjustWhitePoint", SettingKind::kRange, 255, {0, 255}},
    {"AdjustBlackLevel", SettingKind::kRange, 0, {0, 255}},
    {"AdjustWhiteLevel", SettingKind::kRange, 255, {0, 255}},
    {"AdjustGamma", SettingKind::kRange, 1000, {100, 9990}},
    {"AdjustHue", SettingKind::kRange, 0, {-180, 180}},
    {"AdjustSaturation", SettingKind::kRange, 0, {-100, 100}},
    {"AdjustLightness", SettingKind::kRange, 0, {-100, 100}},
    {"ImageMirror", SettingKind::kEnum, 0, {0, 1}},
    {"AdjustColorReverse", SettingKind::kEnum, 0, {0, 1}},
    {"Unit", SettingKind::kEnum, 2, {1, 3, 2}},
    {"UiDispError", SettingKind::kEnum, 1, {0, 1}},
};

TEST(SettingTable, EveryRowAsDefined) {
  // Must stop the test on a mismatch, because the loop below advances the row pointer without
  // checking for the end of the real table.
  ASSERT_EQ(tanzelot::SettingTableSize(), std::size(kTable));
  const tanzelot::SettingDefinition* row = tanzelot::SettingTableBegin();
  for (const Expected& e : kTable) {
    SCOPED_TRACE(e.name);
    EXPECT_STREQ(row->name, e.name);
    // Stops the test before the switch, which picks the row's fields by the expected kind and
    // would otherwise read those of another kind.
    ASSERT_EQ(row->kind, e.kind);
    // Compares addresses, not contents: a lookup that returned a different row with the same name
    // would fail.
    EXPECT_EQ(tanzelot::FindSetting(e.name), row);
    switch (e.kind) {
      case SettingKind::kEnum:
        EXPECT_EQ(row->DefaultValue(), e.defaultValue);
        // Vector equality is sensitive to order, so Rotation has to list 0, 6, 4, 2; the same
        // values sorted would fail.
        EXPECT_EQ(std::vector<int32_t>(row->values, row->values + row->valueCount), e.allowed);
        break;
      case SettingKind::kRange:
        EXPECT_EQ(row->DefaultValue(), e.defaultValue);
        EXPECT_EQ(row->minimum, e.allowed[0]);
        EXPECT_EQ(row->maximum, e.allowed[1]);
        EXPECT_EQ(row->step, 1);
        break;
      default:
        // Five x,y pairs, in line with the default of 5 for AdjustTonecurvePointCount.
        EXPECT_STREQ(row->DefaultText(), "0,0,64,64,128,128,192,192,255,255");
        break;
    }
    ++row;
  }
  EXPECT_EQ(tanzelot::FindSetting("NoSuchSetting"), nullptr);
}

}  // namespace
