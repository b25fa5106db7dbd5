/*
 * Sets up what a recipient library finds at run time: three binary registry values and two data
 * files, all keyed by the same prefix, plus a copy of the library under a prefixed name. The two
 * functions share no state, but they need the same prefix to belong together.
 */
#include "testbed/faxdriver/fax_driver_standin_win.h"

#include "fax/recipients/data_files_win.h"
#include "fax/recipients/registry_binary_win.h"

namespace testbed {

bool WriteFaxDriverInputs(const FaxDriverInputs& inputs) {
  const std::wstring key = L"SoftWare\\ZEZUZ\\" + inputs.prefix;
  const std::wstring folder = fax::GetDataFolder();
  if (folder.empty()) return false;
  // The chain stops at the first failure, and whatever was written before it stays in place. The
  // vectors are written as raw arrays of records, with no count or header in front.
  return fax::WriteRegistryBinary(HKEY_CURRENT_USER, key.c_str(), L"CoverPageUI", &inputs.coverUi, sizeof(inputs.coverUi)) &&
         fax::WriteRegistryBinary(HKEY_CURRENT_USER, key.c_str(), L"CountInfo", &inputs.countInfo,
                                  sizeof(inputs.countInfo)) &&
         fax::WriteRegistryBinary(HKEY_CURRENT_USER, key.c_str(), L"DriverPath", &inputs.driverPath,
                                  sizeof(inputs.driverPath)) &&
         fax::WriteWholeFile(folder + inputs.prefix + L"USER.DAT", inputs.persons.data(),
                             inputs.persons.size() * sizeof(fax::AddressEntry)) &&
         fax::WriteWholeFile(folder + inputs.prefix + L"GROUP.DAT", inputs.groups.data(),
                             inputs.groups.size() * sizeof(fax::GroupEntry));
}

std::wstring InstallRecipientLibrary(const std::wstring& builtLibrary, const std::wstring& folder,
                                     const std::wstring& prefix) {
  // No separator is added, so the folder must end in a backslash.
  const std::wstring installed = folder + prefix + L"REC.DLL";
  // FALSE lets the copy replace a library left by an earlier run.
  return CopyFileW(builtLibrary.c_str(), installed.c_str(), FALSE) ? installed : std::wstring();
}

}  // namespace testbed
