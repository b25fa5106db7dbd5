#pragma once
// Resetting and checking the stored settings against the table.
#include <string>

#include "scanner/tanzelot/engine/settings/setting_definitions.h"
#include "scanner/tanzelot/engine/settings/settings_backend.h"

namespace tanzelot {

// Every setting to its default; the paper to Letter on an English-language system, A4
// elsewhere, with the preview crop the whole paper; window positions cleared. 0, or 1
// when any write failed.
int ResetSettings(SettingsBackend& store, bool englishUser);

// 0 when every setting is readable and allowed and the preview crop is usable (an
// all-zero crop is replaced by the whole paper); 1 when a setting cannot be read; 2 when
// a value is not allowed.
int ValidateSettings(SettingsBackend& store);

// At every session start: clears the last error, then keeps valid settings or, on the
// first run or after any failure, deletes the preview cache and resets everything.
// `deletePreviewCache` may be empty.
int InitSettings(SettingsBackend& store, bool englishUser, int (*deletePreviewCache)());

// The settings key named by the host's settings-key capability: a text too long for a
// registry path (260 characters or more) gives an empty path, which the store refuses.
std::string SettingsKeyPath(const std::string& capabilityText);

// Whether an enum or range row admits the value (text rows admit nothing here).
bool SettingValueAllowed(const SettingDefinition& row, int32_t value);

// A preview crop (left, top, right, bottom in mm) that lies on the largest paper and is
// at least half an inch each way; the all-zero crop is not usable.
bool PreviewCropUsable(const double crop[4]);

// The stored tone curve: `count` pairs "x,y,..." of 0..255 with x never decreasing.
bool ToneCurveTextValid(int count, const std::string& text);

}  // namespace tanzelot
