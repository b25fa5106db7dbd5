/*
 * Fills the fixed-layout record from the request and from the INI values, the latter through a
 * table of key, offset and width. FillPrinterSetupRecord walks that table and writes each value at
 * its byte offset. Texts go in through CopyCut, which keeps the NUL inside the field, and
 * FieldText reads such a field back.
 */
#include "fax/install/core/printer_setup_record.h"

#include <algorithm>
#include <cstring>

namespace faxinstall {

// The member name is also the INI key text, so renaming a struct member changes the key that is
// looked up.
#define SETUP_KEY(name, defaultValue) \
  { #name, offsetof(PrinterSetupRecord, name), sizeof(PrinterSetupRecord::name), defaultValue }

const SetupIniKey kSetupIniKeys[16] = {
    SETUP_KEY(TmpDepFiles, ""),     SETUP_KEY(IDS_DriverName, ""), SETUP_KEY(PrintName, ""),
    SETUP_KEY(IDS_LPTString, ""),   SETUP_KEY(IDS_USBString, ""),  SETUP_KEY(IDS_DriverINF, ""),
    SETUP_KEY(Processor, ""),       SETUP_KEY(ProcessorFile, ""),  SETUP_KEY(DataFile, ""),
    SETUP_KEY(DriverFile, ""),      SETUP_KEY(ConfigFile, ""),     SETUP_KEY(HelpFile, ""),
    SETUP_KEY(DefaultDataType, "RAW"), SETUP_KEY(Monitor, ""),     SETUP_KEY(MonitorFile, ""),
    SETUP_KEY(StatusMonitorFile, ""),
};

#undef SETUP_KEY

namespace {

void CopyCut(char* field, std::size_t width, const std::string& text) {
  // A 32-byte field takes 31 characters. The width must be at least 1, or width - 1 would wrap.
  const std::size_t length = std::min(text.size(), width - 1);
  std::memcpy(field, text.data(), length);
  field[length] = '\0';
}

}  // namespace

void FillPrinterSetupRecord(PrinterSetupRecord& record, const SetupIniValues& ini, const SetupRequest& request) {
  // Must come first: it clears whatever the caller's record held, and nothing below writes to
  // Reserved.
  std::memset(&record, 0, sizeof record);
  CopyCut(record.ProgramFolder, sizeof record.ProgramFolder, request.programFolder);
  CopyCut(record.Environment, sizeof record.Environment, request.windows64 ? "Windows x64" : "Windows NT x86");
  CopyCut(record.PortName, sizeof record.PortName, request.portName);
  record.Connection = request.connection;
  record.SetAsDefault = request.setAsDefault;

  auto* bytes = reinterpret_cast<char*>(&record);
  for (const SetupIniKey& key : kSetupIniKeys) {
    const auto found = ini.find(key.key);
    // The default replaces only an absent key; a key present with an empty value stays empty.
    std::string value = found != ini.end() ? found->second : std::string(key.defaultValue);
    // This limit matters only for TmpDepFiles, whose 1280 bytes could hold more; the other INI
    // fields are narrower.
    if (value.size() > kIniReadChars - 1) value.resize(kIniReadChars - 1);
    CopyCut(bytes + key.offset, key.width, value);
  }
}

std::string FieldText(const char* field, std::size_t width) {
  std::size_t length = 0;
  while (length < width && field[length] != '\0') ++length;
  return std::string(field, length);
}

}  // namespace faxinstall
