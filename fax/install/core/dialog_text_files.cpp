/*
 * Loads one table per language and stops at the first failure, returning a fresh result so that
 * languages already read do not travel with an error.
 */
#include "fax/install/core/dialog_text_files.h"

#include <fstream>
#include <iterator>

namespace faxinstall {

DialogTextFilesResult ReadDialogTextFiles(const std::string& folder) {
  DialogTextFilesResult result;
  for (const std::uint16_t language : kDialogLanguages) {
    const std::string path = folder + "/" + std::to_string(language) + ".txt";
    // Binary mode leaves line ends as they are; ReadDialogTexts drops the carriage returns.
    std::ifstream file(path, std::ios::binary);
    if (!file) return {{}, path + ": cannot be read"};
    const std::string table{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    DialogTextsResult read = ReadDialogTexts(language, table);
    if (!read.texts) return {{}, path + ": " + read.error};
    result.languages.push_back(std::move(*read.texts));
  }
  return result;
}

}  // namespace faxinstall
