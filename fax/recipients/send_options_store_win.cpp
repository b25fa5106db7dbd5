/*
 * Carries the sheet's inputs from the registry and the data folder into memory and its results
 * back, with the library's prefix selecting both the key and the file names. A save runs as a
 * small transaction: the file is staged, each value's earlier state is noted before it is
 * overwritten, and the file is committed last. A failure after staging walks the noted values
 * backwards and restores them.
 */
#include "fax/recipients/send_options_store_win.h"

#include <utility>
#include <vector>

#include "common/win/module_path.h"
#include "common/win/unique_handle.h"
#include "fax/recipients/data_files_win.h"
#include "fax/recipients/file_prefix.h"
#include "fax/recipients/registry_binary_win.h"
#include "fax/recipients/utf16_view_win.h"

namespace fax {
namespace {

// A registry value as it was before a save wrote it.
struct EarlierValue {
  bool known = false;    // read, or known to be missing
  bool present = false;  // missing when false
  DWORD type = REG_NONE;
  std::vector<std::uint8_t> bytes;
};

// Tells a missing value, which can be restored by deleting it, from one that could not be read. A
// missing key counts as a missing value; any other failure to open it leaves known false.
EarlierValue ReadEarlierValue(const std::wstring& key, const wchar_t* name) {
  EarlierValue value;
  tanz::UniqueRegistryKey opened;
  const LONG open = RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_QUERY_VALUE, opened.put());
  if (open != ERROR_SUCCESS) {
    value.known = open == ERROR_FILE_NOT_FOUND;
    return value;
  }
  DWORD size = 0;
  // The first query passes no buffer and gets only the type and size; the second fetches the
  // bytes. If the value grew in between, the second fails with ERROR_MORE_DATA, known stays false
  // and a rollback leaves the value alone.
  LONG rc = RegQueryValueExW(opened.get(), name, nullptr, &value.type, nullptr, &size);
  if (rc == ERROR_SUCCESS) {
    value.bytes.resize(size);
    rc = RegQueryValueExW(opened.get(), name, nullptr, &value.type, value.bytes.data(), &size);
    // The second query may return fewer bytes than the first announced.
    value.bytes.resize(size);
  }
  value.known = rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
  value.present = rc == ERROR_SUCCESS;
  return value;
}

// Puts a value back as it was: written again, or deleted when it was missing. A value
// whose earlier state could not be read is left as it is rather than lost.
void RestoreEarlierValue(const std::wstring& key, const wchar_t* name, const EarlierValue& before) {
  if (!before.known) return;
  tanz::UniqueRegistryKey opened;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_SET_VALUE, opened.put()) != ERROR_SUCCESS) return;
  if (!before.present) {
    RegDeleteValueW(opened.get(), name);
    return;
  }
  // The earlier type is written back with the bytes, so a value that was not binary keeps its
  // type.
  RegSetValueExW(opened.get(), name, 0, before.type, before.bytes.data(), static_cast<DWORD>(before.bytes.size()));
}

}  // namespace

std::optional<std::wstring> PrefixOfModule(HMODULE module) {
  std::wstring path = tanz::ModuleFileNameWide(module);
  if (path.empty()) return std::nullopt;
  // Upper-cased in place before the prefix is cut out, so the letter case of the file name does
  // not change which key and files are used.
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
  // Without a data folder the two lists stay empty, while the registry values are still returned.
  if (!folder.empty()) {
    // Only the counted records are used: a file holding more is read no further.
    const CountRecord counts = RecordFromBytes<CountRecord>(inputs.countInfo);
    // The size asked for follows the stored count: 3 persons ask for three whole entries, and a
    // count of 0 or below asks for 0 bytes.
    inputs.users = ReadFileStart(folder + prefix + L"USER.DAT", CountedBytes(counts.persons, sizeof(AddressEntry)));
    inputs.groups = ReadFileStart(folder + prefix + L"GROUP.DAT", CountedBytes(counts.groups, sizeof(GroupEntry)));
  }
  return inputs;
}

bool WriteSavedOutputs(const std::wstring& prefix, const SavedOutputs& outputs) {
  const std::wstring folder = GetDataFolder();
  if (folder.empty()) return false;
  // Staged before the registry is touched, so a failure here can return at once with nothing to
  // undo.
  StagedFile recipients(folder + prefix + L"REC.DAT", outputs.recipientFile.data(), outputs.recipientFile.size());
  if (!recipients.written()) return false;

  const std::wstring key = PcFaxKey(prefix);
  const struct {
    const wchar_t* name;
    const std::vector<std::uint8_t>& bytes;
  } values[] = {{L"CoverPagePout", outputs.coverPout}, {L"CountPout", outputs.countPout}};
  std::vector<std::pair<const wchar_t*, EarlierValue>> earlier;
  bool written = true;
  for (const auto& value : values) {
    // Noted before the write and kept even if that write fails, so the rollback also covers the
    // value that failed.
    earlier.emplace_back(value.name, ReadEarlierValue(key, value.name));
    if (!WriteRegistryBinary(HKEY_CURRENT_USER, key.c_str(), value.name, value.bytes.data(), value.bytes.size())) {
      written = false;
      break;
    }
  }
  // The commit is tried only after both values were written; if it fails, both are rolled back.
  if (written && recipients.Commit()) return true;
  // The staged file goes with `recipients`; the values are put back as they were.
  for (auto value = earlier.rbegin(); value != earlier.rend(); ++value) {
    RestoreEarlierValue(key, value->first, value->second);
  }
  return false;
}

}  // namespace fax
