/*
 * Gathers what one cover page needs into a CoverPrintJob, which RunCoverPrint hands to
 * PrintCoverPage. The program's own path is the root: its prefix names the registry key, the
 * recipient file and the label library, and the same path leads to the template. A missing prefix,
 * template path, printer name or escape path ends the job before the rest is read, while a missing
 * label or logo leaves just its own part empty. The stored settings are clamped before page size,
 * style, recipients and logo are derived from them.
 */
#include "fax/coverprint/cover_print_inputs_win.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "common/win/unique_handle.h"
#include "fax/coverprint/cover_clamps.h"
#include "fax/coverprint/escape_path_win.h"
#include "fax/coverprint/paper_fit.h"
#include "fax/coverprint/private_profile_reader_win.h"
#include "fax/coverprint/template_path.h"
#include "fax/recipients/data_files_win.h"
#include "fax/recipients/file_prefix.h"
#include "fax/recipients/fixed_text.h"
#include "fax/recipients/registry_binary_win.h"

namespace fax {
namespace {

// Labels of the recipient library's string table.
constexpr UINT kLabelName = 8100;
constexpr UINT kLabelDate = 8107;
constexpr UINT kLabelAllUsers = 8108;

// Copies unit for unit, which keeps the text intact because wchar_t is 16 bits on Windows.
std::wstring Wide(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }

// Keeps the trailing separator, so a file name can be appended directly: "C:\fax\ab.exe" gives
// "C:\fax\". A bare file name gives an empty folder.
std::wstring FolderOf(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

template <class Record>
Record ReadRecord(const std::wstring& key, const wchar_t* name) {
  // The memcpy below takes sizeof(Record) bytes whatever the vector holds, so that size is asked
  // for here; Record must be a plain fixed-layout type.
  const std::vector<std::uint8_t> bytes = ReadRegistryBinary(HKEY_CURRENT_USER, key.c_str(), name, sizeof(Record));
  Record record;
  std::memcpy(&record, bytes.data(), sizeof record);
  return record;
}

std::u16string LoadLabel(HMODULE library, UINT id) {
  if (library == nullptr) return {};
  wchar_t text[512];
  // The count excludes the terminator and is 0 for an absent string; a label longer than 511
  // characters is cut to fit.
  const int n = LoadStringW(library, id, text, static_cast<int>(std::size(text)));
  return n > 0 ? std::u16string(text, text + n) : std::u16string();
}

// The printer name as the driver's user interface stored it, in the ANSI code page.
std::wstring PrinterName(const DriverPathRecord& record) {
  const std::string_view ansi = FieldText(record.printerName);
  if (ansi.empty()) return {};
  // The first call only measures. As the length is passed explicitly, no terminator is counted,
  // and n is exactly the length of the name.
  const int n = MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
  if (n <= 0) return {};
  std::wstring name(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), &name[0], n);
  return name;
}

std::u16string DateLine(const std::u16string& label) {
  // Both buffers start as empty strings, so a format call that fails leaves its part of the line
  // blank.
  wchar_t date[128] = L"";
  wchar_t time[128] = L"";
  GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, date, static_cast<int>(std::size(date)));
  GetTimeFormatW(LOCALE_USER_DEFAULT, 0, nullptr, nullptr, time, static_cast<int>(std::size(time)));
  std::wstring line = Wide(label) + L" " + date + L" " + time;
  return std::u16string(line.begin(), line.end());
}

void ReadLabels(const std::wstring& libraryPath, CoverPageContent& content) {
  // Only the string table is wanted: loaded as data, from beside the program and
  // nowhere else, so that no other file of that name is run.
  tanz::UniqueModule library(
      LoadLibraryExW(libraryPath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
  std::u16string labels[7];
  // Reads ids 8100 to 8106, the last one just before kLabelDate. The order of ids must match the
  // field order of content.labels, which is filled by position. If the library did not load, every
  // label is empty and the date line still carries date and time.
  for (UINT i = 0; i < 7; ++i) labels[i] = LoadLabel(library.get(), kLabelName + i);
  content.labels = {labels[0], labels[1], labels[2], labels[3], labels[4], labels[5], labels[6]};
  content.dateLine = DateLine(LoadLabel(library.get(), kLabelDate));
  content.allUsersLabel = LoadLabel(library.get(), kLabelAllUsers);
}

std::optional<LogoBitmap> ReadLogo(const CoverPageSettings& settings) {
  // Only the stored value 1 counts as on; any other number prints no logo.
  if (settings.logoOn != 1) return std::nullopt;
  const std::u16string_view path = FieldText(settings.logoPath);
  if (path.empty()) return std::nullopt;
  const std::vector<std::uint8_t> file = ReadWholeFile(Wide(path));
  return CheckLogoBitmap(file.data(), file.size());
}

}  // namespace

std::optional<CoverPrintJob> ReadCoverPrintJob(const std::wstring& modulePath) {
  const std::u16string module(modulePath.begin(), modulePath.end());
  const std::optional<std::u16string> prefix = ProgramPrefix(module);
  const std::optional<std::u16string> templatePath = ProgramTemplatePath(module);
  if (!prefix || !templatePath) return std::nullopt;

  CoverPrintJob job;
  const std::wstring key = L"SoftWare\\ZEZUZ\\" + Wide(*prefix);
  job.printerName = PrinterName(ReadRecord<DriverPathRecord>(key, L"DriverPath"));
  if (job.printerName.empty()) return std::nullopt;
  std::optional<std::string> escapePath = EscapeOutputPath();
  if (!escapePath) return std::nullopt;
  job.escapePath = std::move(*escapePath);
  job.dataFolder = GetDataFolder();

  CoverPageContent& content = job.content;
  const PrivateProfileReader profile(Wide(*templatePath));
  content.define = ReadTemplateDefine(profile);
  content.settings = ReadRecord<CoverPageSettings>(key, L"CoverPagePout");
  // Has to come before the lines below, which use orientation, style and the recipient switch from
  // this record.
  ClampPrintedCoverSettings(content.settings);
  // Whatever paper the user chose, the cover page is A4.
  content.settings.paperWidth = static_cast<std::int16_t>(kA4Paper.width);
  // The A4 size is stored after the clamp, so it replaces whatever paper size the record held.
  content.settings.paperHeight = static_cast<std::int16_t>(kA4Paper.height);
  content.page = A4PrintPage(content.settings.orientation);
  content.style = ReadTemplateStyle(profile, content.settings.style);

  content.chosenRecipients = ReadRecord<CountRecord>(key, L"CountPout").persons;
  if (content.settings.recipientListOn == 1 && content.chosenRecipients > 0 && !job.dataFolder.empty()) {
    // The count is known to be positive here; a negative one would turn into a huge size in this
    // cast. With 3 persons the limit is three AddressEntry records, so a longer file is not read
    // further.
    const std::size_t limit = static_cast<std::size_t>(content.chosenRecipients) * sizeof(AddressEntry);
    content.recipients =
        RecipientRecords(ReadFileStart(job.dataFolder + Wide(*prefix) + L"REC.DAT", limit), content.chosenRecipients);
  }
  ReadLabels(FolderOf(modulePath) + Wide(*prefix) + L"REC.DLL", content);
  content.logo = ReadLogo(content.settings);
  return job;
}

int RunCoverPrint(PrintBackend& backend, const std::wstring& modulePath) {
  if (const std::optional<CoverPrintJob> job = ReadCoverPrintJob(modulePath)) PrintCoverPage(backend, *job);
  return 0;
}

}  // namespace fax
