#pragma once
// The texts of the helper's dialogs (string ids 1-10) in each of its 23 languages, read
// from one table per language: lines "id=text" in UTF-8, "#" lines are comments.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace faxinstall {

inline constexpr int kDialogTextCount = 10;  // string ids 1 to 10

// The languages the resources are built in (Windows language identifiers), in order.
inline constexpr std::array<std::uint16_t, 23> kDialogLanguages = {
    1028, 1029, 1031, 1033, 1034, 1036, 1038, 1040, 1041, 1042, 1045, 1046,
    1049, 1051, 2052, 2055, 2058, 2060, 2064, 2070, 3079, 3082, 4108};

inline constexpr std::uint16_t kEnglishLanguage = 1033;

struct DialogTexts {
  std::uint16_t language = 0;
  std::array<std::string, kDialogTextCount> texts;  // texts[0] is string id 1
};

struct DialogTextsResult {
  std::optional<DialogTexts> texts;
  std::string error;  // when texts is empty: the line and what is wrong with it
};

// Reads one language's table. Every id 1-10 must appear exactly once with a non-empty
// text without control characters; anything else is an error naming the line.
DialogTextsResult ReadDialogTexts(std::uint16_t language, std::string_view table);

}  // namespace faxinstall
