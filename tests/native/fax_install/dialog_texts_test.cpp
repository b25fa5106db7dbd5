/*
 * Checks the way from numbered text tables to the dialog resource scripts. Small tables in memory
 * show what the reader accepts and how it words a refusal, and the real tables in the source tree
 * are checked for completeness and for their English wording. The same tables are then run through
 * the script writer and compared with the scripts kept beside them, so a changed table needs its
 * scripts written anew. A last test feeds the writer made-up texts to check language numbers,
 * quoting and tags.
 */
#include "fax/install/core/dialog_texts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "fax/install/core/dialog_resource_script.h"
#include "fax/install/core/dialog_text_files.h"

namespace faxinstall {
namespace {

// The build passes in the source folder, because the tests read the tables and scripts there and
// not copies of them.
const std::string kSourceDir = FAXINSTALL_SOURCE_DIR;

// Binary mode keeps line ends as they are stored, so a comparison is byte for byte. A file that
// cannot be opened gives an empty string, which then fails the comparison.
std::string FileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

const char kCompleteTable[] =
    "# comment\r\n"
    "1=USB\r\n2=TCP/IP\r\n3=t3\r\n4=t4\r\n5=t5\r\n6=t6\r\n7=t7\r\n8=OK\r\n\r\n9=Cancel\r\n10=t10";

TEST(DialogTexts, ReadsACompleteTable) {
  const DialogTextsResult read = ReadDialogTexts(2055, kCompleteTable);
  ASSERT_TRUE(read.texts) << read.error;
  EXPECT_EQ(read.texts->language, 2055);
  // The text of id n is stored at index n - 1.
  EXPECT_EQ(read.texts->texts[0], "USB");
  EXPECT_EQ(read.texts->texts[7], "OK");
  EXPECT_EQ(read.texts->texts[9], "t10");
}

// A table that would leave a control empty or pick the wrong text is refused, naming why.
TEST(DialogTexts, RefusesIncompleteOrMalformedTables) {
  const std::string complete = kCompleteTable;
  const struct {
    const char* name;
    std::string table;
    const char* error;
  } cases[] = {
      {"empty", "", "id 1 missing"},
      {"id missing", complete.substr(0, complete.find("10=")), "id 10 missing"},
      {"id twice", complete + "\n3=again", "line 13: id 3 twice"},
      {"empty text", "1=\n", "line 1: empty text"},
      {"no equals sign", "1 USB\n", "line 1: no \"=\""},
      {"id 0", "0=x\n", "line 1: the id is not 1 to 10"},
      {"id 11", "11=x\n", "line 1: the id is not 1 to 10"},
      {"id with a blank", " 1=x\n", "line 1: the id is not 1 to 10"},
      {"control character", "1=a\tb\n", "line 1: control character in the text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DialogTextsResult read = ReadDialogTexts(1033, c.table);
    // A refused table yields no texts at all, not the ones read before the error.
    EXPECT_FALSE(read.texts);
    EXPECT_EQ(read.error, c.error);
  }
}

TEST(DialogTexts, EveryLanguageHasEveryText) {
  const DialogTextFilesResult tables = ReadDialogTextFiles(kSourceDir + "/fax/install/res/texts");
  ASSERT_EQ(tables.error, "");
  ASSERT_EQ(tables.languages.size(), 23u);
  std::set<std::uint16_t> languages;
  for (const DialogTexts& language : tables.languages) {
    SCOPED_TRACE(language.language);
    languages.insert(language.language);
    for (const std::string& text : language.texts) EXPECT_NE(text, "");
  }
  // Comparing sets leaves the order of the tables out of it; a missing or an unexpected language
  // still shows.
  EXPECT_EQ(languages, std::set<std::uint16_t>(kDialogLanguages.begin(), kDialogLanguages.end()));
}

TEST(DialogTexts, EnglishTextsAreTheHelpersOwn) {
  const DialogTextFilesResult tables = ReadDialogTextFiles(kSourceDir + "/fax/install/res/texts");
  ASSERT_EQ(tables.error, "");
  // In the order of the ids, 1 to 10, as the position decides which control gets the text.
  const std::array<std::string, kDialogTextCount> english = {
      "USB",
      "TCP/IP",
      "Please select the appropriate setting.",
      "Select Port",
      "Set as default printer?",
      "Other",
      "Create a new TCP/IP Port.",
      "OK",
      "Cancel",
      "Please make sure the printer is connected to the USB port and powered on."};
  int english_tables = 0;
  for (const DialogTexts& language : tables.languages) {
    if (language.language != kEnglishLanguage) continue;
    ++english_tables;
    EXPECT_EQ(language.texts, english);
  }
  // Without this count the loop would pass when no English table is there.
  EXPECT_EQ(english_tables, 1);
}

// The scripts in the repository are what the writer makes from the tables now.
TEST(DialogTexts, ResourceScriptsMatchTheTables) {
  const DialogTextFilesResult tables = ReadDialogTextFiles(kSourceDir + "/fax/install/res/texts");
  ASSERT_EQ(tables.error, "");
  // Shown when a comparison fails: the scripts are generated, so the remedy is to run the writer,
  // not to edit them.
  const char kHint[] = "run faxinstall_write_dialog_resources (see README)";
  EXPECT_EQ(FileText(kSourceDir + "/fax/install/res/drvhelp_dialogs.rc"),
            DialogResourceScript(tables.languages, LanguageTags::kNone))
      << kHint;
  EXPECT_EQ(FileText(kSourceDir + "/testbed/fax_install/drvhelp_dialogs_tagged.rc"),
            DialogResourceScript(tables.languages, LanguageTags::kTagOtherLanguages))
      << kHint;
}

// A language id splits into its low 10 bits and the rest: 2055 = 2 * 1024 + 7 is written as 0x07,
// 0x02, and 1049 = 1 * 1024 + 25 as 0x19, 0x01.
TEST(DialogResourceScript, WritesLanguageTextsAndTags) {
  DialogTexts german{2055, {}};
  DialogTexts russian{1049, {}};
  for (int i = 0; i < kDialogTextCount; ++i) {
    german.texts[static_cast<std::size_t>(i)] = "de" + std::to_string(i + 1);
    russian.texts[static_cast<std::size_t>(i)] = "ru" + std::to_string(i + 1);
  }
  german.texts[2] = "a \"quoted\" C:\\path";
  const std::string plain = DialogResourceScript({german}, LanguageTags::kNone);
  EXPECT_NE(plain.find("LANGUAGE 0x07, 0x02\n"), std::string::npos);
  // Inside a resource string a quote is written twice and so is a backslash; a single quote mark
  // would end the string early.
  EXPECT_NE(plain.find("  3, \"a \"\"quoted\"\" C:\\\\path\"\n"), std::string::npos);
  EXPECT_NE(plain.find("  10, \"de10\"\n"), std::string::npos);
  EXPECT_NE(plain.find("PUSHBUTTON \"de9\", IDCANCEL"), std::string::npos);

  const std::string tagged = DialogResourceScript({german, russian}, LanguageTags::kTagOtherLanguages);
  EXPECT_NE(tagged.find("  1, \"[2055] de1\"\n"), std::string::npos);
  EXPECT_NE(tagged.find("LANGUAGE 0x19, 0x01\n"), std::string::npos);
  // The tag holds UTF-8 bytes beyond ASCII, which must reach the script unchanged.
  EXPECT_NE(tagged.find("  1, \"[1049 \xD0\x9F\xD1\x80\xD0\xBE\xD0\xB1\xD0\xB0] ru1\"\n"),
            std::string::npos);
  // English is the language that stays untagged.
  EXPECT_EQ(LanguageTag(kEnglishLanguage), "");
}

}  // namespace
}  // namespace faxinstall
