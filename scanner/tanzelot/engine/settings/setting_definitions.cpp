/*
 * Holds the constant table of dialog settings together with the value lists its rows point into.
 * The Enum, Range and TextList helpers build rows at compile time, leaving the fields of the other
 * kinds null or zero. Code that resets or validates settings walks the rows between
 * SettingTableBegin and SettingTableEnd, while FindSetting looks one up by name. Nothing here
 * changes at run time, so returned pointers stay valid for the whole program.
 */
#include "scanner/tanzelot/engine/settings/setting_definitions.h"

#include <cstring>
#include <iterator>

namespace tanzelot {
namespace {

constexpr int32_t kOffOn[] = {0, 1};
constexpr int32_t kConnectMethods[] = {0, 1};  // USB, network
// Defaults are positions in these lists, so reordering a list changes defaults without touching a
// row. ColorMode uses index 3, which is 1 here, and Resolution uses index 1, which is 300.
constexpr int32_t kColorModes[] = {24, 8, 0x4D4E5048, 1};
constexpr int32_t kDocumentSizes[] = {1, 2, 3, 4, 5, 6, 7, 0};
constexpr int32_t kResolutions[] = {150, 300, 600, 1200, 2400, 4800};
constexpr int32_t kRotations[] = {0, 6, 4, 2};
constexpr int32_t kTabs[] = {0, 1, 2, 3, 4, 5};
constexpr int32_t kToneCurveModes[] = {2, 3, 4};
// ToneCurveTextValid also accepts only 5 points, so a new count has to be added in both places.
constexpr int32_t kToneCurvePointCounts[] = {5};
constexpr int32_t kBalanceRanges[] = {0, 1, 2};
constexpr int32_t kUnits[] = {1, 3, 2};
// Must itself pass ToneCurveTextValid, or freshly reset settings would fail the next check.
constexpr const char* kToneCurvePoints[] = {"0,0,64,64,128,128,192,192,255,255"};

constexpr SettingDefinition Enum(const char* name, const int32_t* values, int32_t count, int32_t defaultIndex) {
  return {name, SettingKind::kEnum, values, count, defaultIndex, 0, 0, 0, 0, nullptr, 0};
}
// Takes the count from the array type, so a row cannot disagree with the length of its list.
template <size_t N>
constexpr SettingDefinition Enum(const char* name, const int32_t (&values)[N], int32_t defaultIndex) {
  return Enum(name, values, static_cast<int32_t>(N), defaultIndex);
}
// The step is fixed at 1, so every whole number between the limits is allowed.
constexpr SettingDefinition Range(const char* name, int32_t def, int32_t min, int32_t max) {
  return {name, SettingKind::kRange, nullptr, 0, 0, def, min, max, 1, nullptr, 0};
}
// The default is the first text. The values pointer stays null, so DefaultValue must not be called
// on such a row.
constexpr SettingDefinition TextList(const char* name, const char* const* texts, int32_t count) {
  return {name, SettingKind::kTextList, nullptr, 0, 0, 0, 0, 0, 0, texts, count};
}

// Row order matters when something fails: validation returns the result of the first bad row, and
// a reset stops at the first failed write.
constexpr SettingDefinition kSettings[] = {
    Enum("ScannerConnectMethod", kConnectMethods, 0),
    Enum("DontShowSelConnectDlg", kOffOn, 0),
    Enum("ADF_Mode", kOffOn, 0),
    Enum("ColorMode", kColorModes, 3),
    Enum("DocumentSize", kDocumentSizes, 0),
    Enum("Resolution", kResolutions, 1),
    Range("Scale", 100, 25, 400),
    Enum("AdjustMode", kOffOn, 0),
    Enum("Rotation", kRotations, 0),
    Enum("RotateBackSide", kOffOn, 0),
    Enum("AdjustTabSelect", kTabs, 0),
    Range("AdjustBrightness", 0, -100, 100),
    Range("AdjustContorast", 0, -100, 100),
    Enum("AdjustDescreen", kOffOn, 0),
    Range("AdjustSharpness", 0, -2, 3),
    Range("AdjustLowDensityAdjustment", 0, 0, 100),
    Enum("AdjustTonecurveMode", kToneCurveModes, 2),
    Enum("AdjustTonecurvePointCount", kToneCurvePointCounts, 0),
    TextList("AdjustTonecurvePointPos", kToneCurvePoints, 1),
    Range("AdjustTonecurveValue", 0, -100, 100),
    Enum("AdjustColorBalanceSelectSMH", kBalanceRanges, 0),
    Range("AdjustColorBalanceCR_S", 0, -100, 100),
    Range("AdjustColorBalanceMG_S", 0, -100, 100),
    Range("AdjustColorBalanceYB_S", 0, -100, 100),
    Range("AdjustColorBalanceCR_M", 0, -100, 100),
    Range("AdjustColorBalanceMG_M", 0, -100, 100),
    Range("AdjustColorBalanceYB_M", 0, -100, 100),
    Range("AdjustColorBalanceCR_H", 0, -100, 100),
    Range("AdjustColorBalanceMG_H", 0, -100, 100),
    Range("AdjustColorBalanceYB_H", 0, -100, 100),
    Range("AdjustBlackPoint", 0, 0, 255),
    Range("AdjustWhitePoint", 255, 0, 255),
    Range("AdjustBlackLevel", 0, 0, 255),
    Range("AdjustWhiteLevel", 255, 0, 255),
    Range("AdjustGamma", 1000, 100, 9990),
    Range("AdjustHue", 0, -180, 180),
    Range("AdjustSaturation", 0, -100, 100),
    Range("AdjustLightness", 0, -100, 100),
    Enum("ImageMirror", kOffOn, 0),
    Enum("AdjustColorReverse", kOffOn, 0),
    Enum("Unit", kUnits, 2),
    Enum("UiDispError", kOffOn, 1),
};

}  // namespace

const SettingDefinition* SettingTableBegin() { return std::begin(kSettings); }
const SettingDefinition* SettingTableEnd() { return std::end(kSettings); }
size_t SettingTableSize() { return std::size(kSettings); }

// A linear search with an exact, case-sensitive match. The name must not be null; an unknown one
// gives a null result.
const SettingDefinition* FindSetting(const char* name) {
  for (const SettingDefinition& row : kSettings) {
    if (std::strcmp(row.name, name) == 0) return &row;
  }
  return nullptr;
}

}  // namespace tanzelot
