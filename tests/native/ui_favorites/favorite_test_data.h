/*
 * Supplies the known input and the expected bytes for the favourite tests. StoreGoldenSettings
 * pairs values with setting names by index, so the two tables have to keep the order of the name
 * arrays.
 */
#pragma once
// The settings behind the checked-in golden favourites (make_golden_records.py) and a
// reader for those files.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "scanner/tanzelot/ui/favorites/favorite_record.h"
#include "tests/native/fuzz_corpus_file.h"
#include "tests/native/settings/memory_settings.h"

namespace tanzelot::test {

inline const int32_t kGoldenHead[kFavoriteHeadCount] = {1, 24, 0, 600, 150, 1, 6, 1, 3, -20, 35, 1, -2, 40, 3, 5};
inline const int32_t kGoldenTail[kFavoriteTailCount] = {-15, 2,   -9,   8,  -7,   6,    -5, 4, -3, 2, -1,
                                                        12,  240, 5,    250, 1500, -120, 33, -44, 1, 1, 3};
inline const char kGoldenText[] = "0,0,64,70,128,140,192,200,255,255";

inline void StoreGoldenSettings(MemorySettings& settings) {
  for (int i = 0; i < kFavoriteHeadCount; ++i) settings.WriteDword(kFavoriteHeadSettings[i], kGoldenHead[i]);
  for (int i = 0; i < kFavoriteTailCount; ++i) settings.WriteDword(kFavoriteTailSettings[i], kGoldenTail[i]);
  settings.WriteString("AdjustTonecurvePointPos", kGoldenText);
}

// Binary mode keeps the bytes untranslated. A file that cannot be opened gives an empty vector and
// no error, so a caller that indexes it or compares by iterator has to check the size first.
inline std::vector<uint8_t> ReadGolden(const char* name) {
  std::ifstream in(FuzzCorpusFile("favorite_record", name), std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace tanzelot::test
