#pragma once
// Writes the helper's resource script: for every language its LANGUAGE statement, the
// string table 1-10 and dialogs 101-103 (one layout for all languages, with room for
// longer texts). UTF-8, for windres -c 65001.
#include <string>
#include <vector>

#include "fax/install/core/dialog_texts.h"

namespace faxinstall {

// Every dialog's caption, in all languages.
inline constexpr char kDialogCaption[] = "NORVEL TASCOMI ts7310MF (FAX)";

enum class LanguageTags {
  kNone,
  // Test variant: every text of a language other than English starts with its language
  // id ("[2055] "), so a test can tell which language the system picked. Russian's tag
  // holds Cyrillic letters, which an ANSI code page other than 1251 cannot show.
  kTagOtherLanguages,
};

std::string DialogResourceScript(const std::vector<DialogTexts>& languages, LanguageTags tags);

// The tag a text of `language` gets in the test variant (empty for English).
std::string LanguageTag(std::uint16_t language);

}  // namespace faxinstall
