#include "fax/recipients/send_options_store_win.h"

#include "common/win/module_path.h"
#include "fax/recipients/data_files_win.h"
#include "fax/recipients/file_prefix.h"
#include "fax/recipients/registry_binary_win.h"
#include "fax/recipients/utf16_view_win.h"

namespace fax {

std::optional<std::wstring> PrefixOfModule(HMODULE module) {
  std::wstring path = tanz::ModuleFileNameWide(module);
  if (path.empty()) return std::nullopt;
  CharUpperBuffW(path.data(), static_cast<DWORD>(path.size()));
  const std::optional<std::u16string> prefix = LibraryPrefix(AsU16(path));
  if (!prefix) return std::nullopt;
  return AsWide(*prefix);
}

std::wstring PcFaxKey(const std::wstring& prefix) { return L"SoftWare\\ZEZUZ\\" + prefix; }

StoredInputs ReadStoredInputs(const std::wstring& prefix) {
  const std::wstring key = PcFaxKey(prefix);
  StoredInputs inputs;
  inputs.coverPout = ReadRegistryBinary(HKEY_CURRENT_USER, key.c_str(), L"CoverPagePout", sizeof(CoverPageSettings));
  inputs.coverUi = ReadRegistryBinary(HKEY_CURRENT_USER, key.c_str(), L"CoverPageUI", sizeof(CoverPageSettings));
  inputs.countInfo = ReadRegistryBinary(HKEY_CURRENT_USER, key.c_str(), L"CountInfo", sizeof(CountRecord));
  inputs.driverPath = ReadRegistryBinary(HKEY_CURRENT_USER, key.c_str(), L"DriverPath", sizeof(DriverPathRecord));
  const std::wstring folder = GetDataFolder();
  if (!folder.empty()) {
    inputs.users = ReadWholeFile(folder + prefix + L"USER.DAT");
    inputs.groups = ReadWholeFile(folder + prefix + L"GROUP.DAT");
  }
  return inputs;
}

bool WriteSavedOutputs(const std::wstring& prefix, const SavedOutputs& outputs) {
  const std::wstring folder = GetDataFolder();
  if (folder.empty()) return false;
  if (!ReplaceWholeFile(folder + prefix + L"REC.DAT", outputs.recipientFile.data(), outputs.recipientFile.size())) {
    return false;
  }
  const std::wstring key = PcFaxKey(prefix);
  return WriteRegistryBinary(HKEY_CURRENT_USER, key.c_str(), L"CoverPagePout", outputs.coverPout.data(),
                             outputs.coverPout.size()) &&
         WriteRegistryBinary(HKEY_CURRENT_USER, key.c_str(), L"CountPout", outputs.countPout.data(),
                             outputs.countPout.size());
}

}  // namespace fax
