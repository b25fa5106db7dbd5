#pragma once
// Reads the text tables of all dialog languages from one folder: "<language id>.txt".
#include <string>
#include <vector>

#include "fax/install/core/dialog_texts.h"

namespace faxinstall {

struct DialogTextFilesResult {
  std::vector<DialogTexts> languages;  // in kDialogLanguages order; empty on error
  std::string error;                   // names the file and the line
};

DialogTextFilesResult ReadDialogTextFiles(const std::string& folder);

}  // namespace faxinstall
