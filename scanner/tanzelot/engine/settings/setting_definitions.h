#pragma once
// The settings of the scan dialog: name, kind, default and allowed values. Resetting and
// checking the stored settings are driven by this one table.
#include <cstddef>
#include <cstdint>

namespace tanzelot {

enum class SettingKind : int32_t {
  kTextChoice = 1,  // a text that must equal one of the listed texts (no row uses it)
  kEnum = 2,        // one of the listed values; the default is an index into them
  kRange = 3,       // minimum..maximum in steps
  kTextList = 10,   // a text with a check of its own; the default is an index into the texts
};

struct SettingDefinition {
  const char* name;
  SettingKind kind;
  // kEnum: the allowed values in the order the dialogs show them.
  const int32_t* values;
  int32_t valueCount;
  int32_t defaultIndex;  // kEnum, kTextList, kTextChoice
  // kRange.
  int32_t rangeDefault;
  int32_t minimum;
  int32_t maximum;
  int32_t step;
  // kTextList, kTextChoice.
  const char* const* texts;
  int32_t textCount;

  int32_t DefaultValue() const { return kind == SettingKind::kRange ? rangeDefault : values[defaultIndex]; }
  const char* DefaultText() const { return texts[defaultIndex]; }
};

// The 42 settings, in table order.
const SettingDefinition* SettingTableBegin();
const SettingDefinition* SettingTableEnd();
size_t SettingTableSize();
const SettingDefinition* FindSetting(const char* name);

// Names of the values that live in the same key but outside the table.
namespace setting {
constexpr const char* kPreviewCrop = "PreviewCrop";
constexpr const char* kMainWindowPos = "MainWindowPos";
constexpr const char* kProgWindowPos = "ProgWindowPos";
constexpr const char* kSettingFolderPath = "SettingFolderPath";
constexpr const char* kInitializeStatus = "InitializeStatus";
constexpr const char* kErrorStatus = "ErrorStatus";
constexpr const char* kErrorMessage = "ErrorMessage";
constexpr const char* kUiDispError = "UiDispError";
constexpr const char* kDocumentSize = "DocumentSize";
constexpr const char* kColorMode = "ColorMode";
constexpr const char* kToneCurvePointCount = "AdjustTonecurvePointCount";
constexpr const char* kToneCurvePointPos = "AdjustTonecurvePointPos";
}  // namespace setting

}  // namespace tanzelot
