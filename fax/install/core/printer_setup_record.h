#pragma once
// The record handed to the printer installation library: 5220 bytes, ANSI texts each
// NUL-terminated inside its field, every byte not written zero. The library reads it by
// offset, so the layout is fixed.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace faxinstall {

struct PrinterSetupRecord {
  char Reserved[1024];
  char ProgramFolder[1024];
  char TmpDepFiles[1280];
  char IDS_DriverName[64];
  char PrintName[64];
  char IDS_LPTString[64];
  char IDS_USBString[128];
  char IDS_DriverINF[96];
  char Environment[32];
  char Processor[32];
  char ProcessorFile[32];
  char DataFile[32];
  char DriverFile[32];
  char ConfigFile[32];
  char HelpFile[32];
  char DefaultDataType[32];
  char Monitor[32];
  char MonitorFile[32];
  char StatusMonitorFile[96];
  char PortName[1056];
  std::int16_t Connection;    // 0 USB, 1 network
  std::int16_t SetAsDefault;  // 1: the fax printer becomes the default printer
};

static_assert(sizeof(PrinterSetupRecord) == 5220);
static_assert(offsetof(PrinterSetupRecord, Reserved) == 0x000);
static_assert(offsetof(PrinterSetupRecord, ProgramFolder) == 0x400);
static_assert(offsetof(PrinterSetupRecord, TmpDepFiles) == 0x800);
static_assert(offsetof(PrinterSetupRecord, IDS_DriverName) == 0xD00);
static_assert(offsetof(PrinterSetupRecord, PrintName) == 0xD40);
static_assert(offsetof(PrinterSetupRecord, IDS_LPTString) == 0xD80);
static_assert(offsetof(PrinterSetupRecord, IDS_USBString) == 0xDC0);
static_assert(offsetof(PrinterSetupRecord, IDS_DriverINF) == 0xE40);
static_assert(offsetof(PrinterSetupRecord, Environment) == 0xEA0);
static_assert(offsetof(PrinterSetupRecord, Processor) == 0xEC0);
static_assert(offsetof(PrinterSetupRecord, ProcessorFile) == 0xEE0);
static_assert(offsetof(PrinterSetupRecord, DataFile) == 0xF00);
static_assert(offsetof(PrinterSetupRecord, DriverFile) == 0xF20);
static_assert(offsetof(PrinterSetupRecord, ConfigFile) == 0xF40);
static_assert(offsetof(PrinterSetupRecord, HelpFile) == 0xF60);
static_assert(offsetof(PrinterSetupRecord, DefaultDataType) == 0xF80);
static_assert(offsetof(PrinterSetupRecord, Monitor) == 0xFA0);
static_assert(offsetof(PrinterSetupRecord, MonitorFile) == 0xFC0);
static_assert(offsetof(PrinterSetupRecord, StatusMonitorFile) == 0xFE0);
static_assert(offsetof(PrinterSetupRecord, PortName) == 0x1040);
static_assert(offsetof(PrinterSetupRecord, Connection) == 0x1460);
static_assert(offsetof(PrinterSetupRecord, SetAsDefault) == 0x1462);

inline constexpr const char kFaxPrinterName[] = "NORVEL TASCOMI ts7310MF (FAX)";
inline constexpr const char kSetupIniSection[] = "PRINTER_NORVEL TASCOMI ts7310MF (FAX)";
inline constexpr std::size_t kIniReadChars = 1024;  // buffer of one INI read, NUL included

// One INI key and the field it fills.
struct SetupIniKey {
  const char* key;
  std::size_t offset;
  std::size_t width;
  const char* defaultValue;
};

// Every key the record takes from the INI section, in record order.
extern const SetupIniKey kSetupIniKeys[16];

// The section's values as read (a missing key is absent; its default then applies).
using SetupIniValues = std::map<std::string, std::string>;

struct SetupRequest {
  std::string programFolder;
  std::string portName;
  std::int16_t connection = 0;
  std::int16_t setAsDefault = 0;
  bool windows64 = false;
};

// Zeroes the record and fills it; every text is cut at its field's width (one byte for
// the NUL), INI values first at the 1023 characters one read returns.
void FillPrinterSetupRecord(PrinterSetupRecord& record, const SetupIniValues& ini, const SetupRequest& request);

// A field's text up to its NUL or its width, whichever comes first.
std::string FieldText(const char* field, std::size_t width);

}  // namespace faxinstall
