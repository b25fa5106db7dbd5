#pragma once
// The PC-FAX records as they lie in the registry values and the data files. They are
// storage formats shared with the fax driver's user interface and the cover-sheet
// program: offsets and widths are fixed, little-endian, no padding.
#include <cstddef>
#include <cstdint>

namespace fax {

// Texts are UTF-16, NUL-terminated inside their field (at most width - 1 characters).
constexpr int kKeyChars = 8;
constexpr int kTextChars = 66;
constexpr int kMemberListChars = 200;
constexpr int kLogoPathChars = 260;
constexpr int kPrinterNameBytes = 128;
constexpr int kDriverFolderBytes = 260;
constexpr int kEscapePathBytes = 260;

#pragma pack(push, 1)

// One person of the address book, a manual or chosen recipient, or the sender.
struct AddressEntry {
  char16_t key[kKeyChars];  // the text by which groups list their members
  char16_t name[kTextChars];
  char16_t company[kTextChars];
  char16_t department[kTextChars];
  char16_t telephone[kTextChars];
  char16_t fax[kTextChars];
  char16_t email[kTextChars];
  char16_t address[kTextChars];
};

struct GroupEntry {
  std::uint8_t writerData[16];  // belongs to the writer; never read here
  char16_t name[kTextChars];
  char16_t members[kMemberListChars];  // member keys, each followed by ";"
};

struct CoverPageSettings {
  std::int16_t paperWidth;   // tenths of a millimetre, the shorter side
  std::int16_t paperHeight;  // the longer side
  std::int16_t orientation;  // 1 portrait, anything else landscape
  std::int16_t style;        // 0 none, n = template section "STYLE" n
  std::int16_t logoOn;
  std::int16_t logoZoom;  // percent, 10 to 400
  std::int16_t logoX;     // percent of the free width
  std::int16_t logoY;     // percent of the free height
  AddressEntry sender;
  char16_t logoPath[kLogoPathChars];
  std::int16_t subjectOn;
  std::int16_t senderOn;
  std::int16_t dateOn;
  std::int16_t recipientListOn;
  char16_t subject[kTextChars];
  std::int16_t previewPaper[4];  // working values of the preview: left, top, right, bottom
  std::int16_t previewLogo[4];
};

struct CountRecord {
  std::uint8_t writerData[4];  // passed on unchanged
  std::int16_t persons;        // "CountInfo": persons in USER.DAT; "CountPout": recipients
  std::int16_t groups;
};

// Written by the fax driver's user interface in the ANSI code page.
struct DriverPathRecord {
  char printerName[kPrinterNameBytes];
  char driverFolder[kDriverFolderBytes];  // ends with a backslash
};

// Input of the private printer escape that hands the cover page to the fax driver.
struct CoverPageEscapeRecord {
  std::int32_t pageWidth;   // device pixels
  std::int32_t pageHeight;  // device pixels
  char outputPath[kEscapePathBytes];  // ANSI
};

#pragma pack(pop)

static_assert(sizeof(AddressEntry) == 940);
static_assert(offsetof(AddressEntry, key) == 0);
static_assert(offsetof(AddressEntry, name) == 16);
static_assert(offsetof(AddressEntry, company) == 148);
static_assert(offsetof(AddressEntry, department) == 280);
static_assert(offsetof(AddressEntry, telephone) == 412);
static_assert(offsetof(AddressEntry, fax) == 544);
static_assert(offsetof(AddressEntry, email) == 676);
static_assert(offsetof(AddressEntry, address) == 808);

static_assert(sizeof(GroupEntry) == 548);
static_assert(offsetof(GroupEntry, writerData) == 0);
static_assert(offsetof(GroupEntry, name) == 16);
static_assert(offsetof(GroupEntry, members) == 148);

static_assert(sizeof(CoverPageSettings) == 1632);
static_assert(offsetof(CoverPageSettings, paperWidth) == 0);
static_assert(offsetof(CoverPageSettings, paperHeight) == 2);
static_assert(offsetof(CoverPageSettings, orientation) == 4);
static_assert(offsetof(CoverPageSettings, style) == 6);
static_assert(offsetof(CoverPageSettings, logoOn) == 8);
static_assert(offsetof(CoverPageSettings, logoZoom) == 10);
static_assert(offsetof(CoverPageSettings, logoX) == 12);
static_assert(offsetof(CoverPageSettings, logoY) == 14);
static_assert(offsetof(CoverPageSettings, sender) == 16);
static_assert(offsetof(CoverPageSettings, logoPath) == 956);
static_assert(offsetof(CoverPageSettings, subjectOn) == 1476);
static_assert(offsetof(CoverPageSettings, senderOn) == 1478);
static_assert(offsetof(CoverPageSettings, dateOn) == 1480);
static_assert(offsetof(CoverPageSettings, recipientListOn) == 1482);
static_assert(offsetof(CoverPageSettings, subject) == 1484);
static_assert(offsetof(CoverPageSettings, previewPaper) == 1616);
static_assert(offsetof(CoverPageSettings, previewLogo) == 1624);

static_assert(sizeof(CountRecord) == 8);
static_assert(offsetof(CountRecord, writerData) == 0);
static_assert(offsetof(CountRecord, persons) == 4);
static_assert(offsetof(CountRecord, groups) == 6);

static_assert(sizeof(DriverPathRecord) == 388);
static_assert(offsetof(DriverPathRecord, printerName) == 0);
static_assert(offsetof(DriverPathRecord, driverFolder) == 128);

static_assert(sizeof(CoverPageEscapeRecord) == 268);
static_assert(offsetof(CoverPageEscapeRecord, pageWidth) == 0);
static_assert(offsetof(CoverPageEscapeRecord, pageHeight) == 4);
static_assert(offsetof(CoverPageEscapeRecord, outputPath) == 8);

// The recipient limit of one fax job.
constexpr int kMaxRecipients = 50;

}  // namespace fax
