#pragma once
// A cover-sheet program's surroundings for tests: a private temporary folder (and so
// data folder), a program folder with the template and the recipient library under the
// test's prefix, and the values the send-options sheet stores.
#include <windows.h>

#include <string>
#include <vector>

#include "fax/recipients/data_files_win.h"
#include "fax/recipients/fixed_text.h"
#include "fax/recipients/records.h"
#include "fax/recipients/registry_binary_win.h"
#include "tests/native/fax_recipients/fax_test_records.h"
#include "tests/wine/fax_recipients/private_temp_folder.h"

namespace fax::test {

// Style 1: a centred title on a black box and one line; style 2: a plain title at 15 units.
constexpr char kTemplate[] =
    "[DEFINE]\r\nFONTNAME=Arial\r\nCHARSET=0\r\nCOUNT=2\r\n"
    "[STYLE1]\r\nTITLE_STRING=FACSIMILE\r\nTITLE_FONTSIZE=6\r\nALIGN=CENTER\r\nTITLE_Y=5\r\nRECTANGLE=1\r\n"
    "LINE_COUNT=1\r\nLINE1_SX=15\r\nLINE1_SY=20\r\nLINE1_EX=-15\r\nLINE1_EY=20\r\n"
    "[STYLE2]\r\nTITLE_STRING=FAX\r\nTITLE_FONTSIZE=4\r\nALIGN=LEFT\r\nTITLE_X=15\r\nTITLE_Y=8\r\n";

inline std::wstring BinFolder() {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  const std::wstring file(path, n);
  return file.substr(0, file.find_last_of(L'\\') + 1);
}

inline std::wstring Wide(std::string_view ascii) { return std::wstring(ascii.begin(), ascii.end()); }

struct CoverProgramSetup {
  std::wstring prefix;
  std::wstring tempFolder;     // ends with "\"
  std::wstring programFolder;  // ends with "\"
  std::wstring key;

  // `tag` keeps this program's temporary folder apart from other test programs'.
  CoverProgramSetup(std::wstring programPrefix, const wchar_t* tag) : prefix(std::move(programPrefix)) {
    tempFolder = UsePrivateTempFolder(tag);
    programFolder = tempFolder + L"program\\";
    CreateDirectoryW(programFolder.c_str(), nullptr);
    key = L"SoftWare\\ZEZUZ\\" + prefix;
  }

  std::wstring ProgramPath() const { return programFolder + prefix + L"CP.EXE"; }
  std::wstring DataFolder() const { return GetDataFolder(); }

  bool WriteTemplate(const std::string& text = kTemplate) const {
    return WriteWholeFile(programFolder + prefix + L"CP.INI", text.data(), text.size());
  }
  bool InstallLabels() const {
    return CopyFileW((BinFolder() + L"faxrecip.dll").c_str(), (programFolder + prefix + L"REC.DLL").c_str(), FALSE) != 0;
  }
  void RemoveLabels() const { DeleteFileW((programFolder + prefix + L"REC.DLL").c_str()); }

  bool WriteSettings(const CoverPageSettings& settings) const {
    return WriteRegistryBinary(HKEY_CURRENT_USER, key.c_str(), L"CoverPagePout", &settings, sizeof settings);
  }
  bool WriteCount(int recipients) const {
    CountRecord count{};
    count.persons = static_cast<std::int16_t>(recipients);
    return WriteRegistryBinary(HKEY_CURRENT_USER, key.c_str(), L"CountPout", &count, sizeof count);
  }
  bool WritePrinter(std::string_view name) const {
    DriverPathRecord record{};
    CopyToField(record.printerName, name);
    CopyToField(record.driverFolder, std::string_view("C:\\faxdrv\\"));
    return WriteRegistryBinary(HKEY_CURRENT_USER, key.c_str(), L"DriverPath", &record, sizeof record);
  }
  bool WriteRecipients(const std::vector<AddressEntry>& recipients) const {
    const std::vector<std::uint8_t> bytes = FileOf(recipients);
    return WriteWholeFile(DataFolder() + prefix + L"REC.DAT", bytes.data(), bytes.size());
  }
  void RemoveValues() const { RegDeleteKeyW(HKEY_CURRENT_USER, key.c_str()); }
};

// Settings as the sheet stores them: A4 portrait, style 1, everything switched on but
// the logo.
inline CoverPageSettings StoredSettings() {
  CoverPageSettings settings{};
  settings.paperWidth = 2100;
  settings.paperHeight = 2970;
  settings.orientation = 1;
  settings.style = 1;
  settings.logoZoom = 100;
  settings.sender = Person(u"S", u"Sender Name", u"Sender Firm", u"06-0000");
  settings.subjectOn = 1;
  settings.senderOn = 1;
  settings.dateOn = 1;
  settings.recipientListOn = 1;
  CopyToField(settings.subject, std::u16string_view(u"Quarterly figures"));
  return settings;
}

// A BMP file of `width` x `height` pixels at 24 bits, all one colour.
inline std::vector<std::uint8_t> OneColourBmp(int width, int height, std::uint8_t blue, std::uint8_t green,
                                              std::uint8_t red) {
  const int stride = (width * 3 + 3) / 4 * 4;
  const std::uint32_t pixels = static_cast<std::uint32_t>(stride * height);
  std::vector<std::uint8_t> file(54 + pixels, 0);
  auto put16 = [&](std::size_t at, std::uint32_t v) { file[at] = v & 0xFF; file[at + 1] = (v >> 8) & 0xFF; };
  auto put32 = [&](std::size_t at, std::uint32_t v) { put16(at, v & 0xFFFF); put16(at + 2, v >> 16); };
  file[0] = 'B';
  file[1] = 'M';
  put32(2, static_cast<std::uint32_t>(file.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(width));
  put32(22, static_cast<std::uint32_t>(height));
  put16(26, 1);
  put16(28, 24);
  put32(34, pixels);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::size_t at = 54 + static_cast<std::size_t>(y * stride + x * 3);
      file[at] = blue;
      file[at + 1] = green;
      file[at + 2] = red;
    }
  }
  return file;
}

}  // namespace fax::test
