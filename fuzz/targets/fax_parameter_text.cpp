// Feeds arbitrary parameter texts to both exports' reading and checks what must hold
// for any text: the fields are bounded, and a folder is only ever absolute, never ends
// in a cut path, and every path joined to it fits.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fax/install/core/parameter_text.h"
#include "fax/install/core/source_folder.h"
#include "fuzz_check.h"

namespace {

void CheckFolder(const std::string& folder) {
  if (folder.empty()) return;
  CHECK(faxinstall::IsUsableSourceFolder(folder));
  const bool drive = folder.size() > 3 && folder[1] == ':' && folder[2] == '\\';
  const bool share = folder.size() > 4 && folder[0] == '\\' && folder[1] == '\\';
  CHECK(drive || share);
  CHECK(folder.find('/') == std::string::npos);
  CHECK(!faxinstall::JoinPath(folder, std::string(faxinstall::kTempNameChars, 'n')).empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A long input goes in unterminated: the reading must stop at the characters it may
  // use. Shorter ones are terminated; the empty input stands for a null text.
  const std::string owned(reinterpret_cast<const char*>(data), size);
  const char* text = size == 0 ? nullptr : owned.c_str();
  if (size >= faxinstall::kParameterTextChars) text = reinterpret_cast<const char*>(data);

  const faxinstall::ParameterFields fields = faxinstall::SplitParameterText(text);
  for (const std::string& field : fields) {
    CHECK(field.size() <= faxinstall::kParameterFieldChars);
    CHECK(field.find('/') == std::string::npos);
    CHECK(field.empty() || (field.front() != ' ' && field.back() != ' '));
  }
  const faxinstall::InstallParameters install = faxinstall::ParseInstallParameters(text);
  CheckFolder(install.sourceFolder);
  CHECK((install.connection == faxinstall::Connection::kUsb) == (fields[1] == "USB"));
  CHECK((install.connection == faxinstall::Connection::kNetwork) == (fields[1] == "NET"));
  CHECK(install.skipUsbWait == (fields[2] == "OFF"));
  const std::string uninstallFolder = faxinstall::ParseUninstallSourceFolder(text);
  CheckFolder(uninstallFolder);
  CHECK(uninstallFolder.empty() || fields[0].rfind(uninstallFolder, 0) == 0);
  return 0;
}
