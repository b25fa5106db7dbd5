// Feeds arbitrary files to the favourites record check and checks what an accepted
// record must give: settings the session start would keep, a curve the control can
// show unchanged, and the same bytes when written again.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "scanner/tanzelot/engine/settings/setting_definitions.h"
#include "scanner/tanzelot/engine/settings/settings_routines.h"
#include "scanner/tanzelot/ui/curve/curve_points_text.h"
#include "scanner/tanzelot/ui/favorites/favorite_record.h"

namespace {

// Keeps written values in two maps that stay public, so the target can list exactly what the apply
// step stored. A read of a name never written gives the fallback and returns 1; a stored one
// returns 0.
class MapSettings : public tanzelot::SettingsBackend {
 public:
  int ReadDword(const char* name, int32_t fallback, int32_t* out) override {
    auto it = dwords.find(name);
    *out = it == dwords.end() ? fallback : it->second;
    return it == dwords.end() ? 1 : 0;
  }
  int WriteDword(const char* name, int32_t value) override {
    dwords[name] = value;
    return 0;
  }
  int ReadString(const char* name, const std::string& fallback, std::string* out) override {
    auto it = texts.find(name);
    *out = it == texts.end() ? fallback : it->second;
    return it == texts.end() ? 1 : 0;
  }
  int WriteString(const char* name, const std::string& value) override {
    texts[name] = value;
    return 0;
  }
  int ReadBinary32(const char*, double out[4]) override {
    // Clears the whole output, four doubles of 8 bytes, before returning 1, so a caller that
    // ignores the result still reads defined values.
    std::memset(out, 0, 32);
    return 1;
  }
  int WriteBinary32(const char*, const double*) override { return 0; }
  std::map<std::string, int32_t> dwords;
  std::map<std::string, std::string> texts;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tanzelot::FavoriteRecord record;
  if (!tanzelot::DecodeFavoriteRecord(data, size, &record)) {
    // Too few bytes is the only accepted reason to refuse: input of at least kFavoriteRecordSize
    // bytes must decode whatever it contains.
    CHECK(size < tanzelot::kFavoriteRecordSize);
    return 0;
  }
  const tanzelot::FavoriteBytes bytes = tanzelot::EncodeFavoriteRecord(record);
  // Runs before the record is judged, so even values that would be refused must survive decoding
  // and encoding bit for bit. Input beyond the record's size is not compared.
  CHECK(std::memcmp(bytes.data(), data, bytes.size()) == 0);
  if (tanzelot::CheckFavoriteRecord(record, record.modelIndex) != tanzelot::FavoriteCheck::kOk) return 0;

  MapSettings settings;
  CHECK(tanzelot::ApplyFavoriteSettings(record, settings) == 0);
  for (const auto& [name, value] : settings.dwords) {
    const tanzelot::SettingDefinition* row = tanzelot::FindSetting(name.c_str());
    CHECK(row != nullptr && tanzelot::SettingValueAllowed(*row, value));
  }
  // operator[] adds a missing name as empty text or 0, so these lookups come after the loop over
  // dwords, which must see only applied settings.
  const std::string text = settings.texts[tanzelot::setting::kToneCurvePointPos];
  CHECK(tanzelot::ToneCurveTextValid(settings.dwords[tanzelot::setting::kToneCurvePointCount], text));
  const std::vector<tanzelot::CurvePoint> points = tanzelot::CurvePointsFromSettings(5, text);
  // An accepted text has to yield five points, and those points written back must be accepted too.
  CHECK(points.size() == 5);
  CHECK(tanzelot::ToneCurveTextValid(5, tanzelot::CurvePointsText(points)));
  return 0;
}
