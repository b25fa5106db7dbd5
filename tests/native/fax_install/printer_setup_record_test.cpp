/*
 * Checks the flat byte image that FillPrinterSetupRecord produces from INI values and a setup
 * request. Filled returns the raw bytes of a real record, and Expected builds the image it should
 * equal. Comparing whole images catches a text at a wrong offset as well as a stray write anywhere
 * else. The last two tests read single fields instead, to pin down where texts that are too long
 * end.
 */
#include "fax/install/core/printer_setup_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace faxinstall {
namespace {

// Leaves the port name, connection and default-printer choice as SetupRequest initialises them.
// The defaults-only test relies on these giving zero bytes from 0x1040 onwards.
SetupRequest UsbRequest() {
  SetupRequest request;
  request.programFolder = "C:\\Program Files\\NORVEL TASCOMI\\tessaline 7310MF\\Fax";
  request.windows64 = true;
  return request;
}

// The record's bytes, starting from a poisoned record so that a byte never written
// cannot pass for zero.
std::vector<unsigned char> Filled(const SetupIniValues& ini, const SetupRequest& request) {
  PrinterSetupRecord record;
  std::memset(&record, 0xCD, sizeof record);
  FillPrinterSetupRecord(record, ini, request);
  const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
  // The length comes from the record type, so a record that is not 5220 bytes long fails every
  // comparison with Expected.
  return std::vector<unsigned char>(bytes, bytes + sizeof record);
}

// An independent model of the expected bytes: zeros with the texts at their offsets.
struct Expected {
  std::vector<unsigned char> bytes = std::vector<unsigned char>(5220, 0);
  // Copies no terminator, because the zeros already in the buffer supply it. Nothing checks the
  // range, so offset plus text length must stay within the 5220 bytes.
  void Text(std::size_t offset, const std::string& text) { std::memcpy(bytes.data() + offset, text.data(), text.size()); }
};

TEST(PrinterSetupRecord, MissingSectionGivesDefaultsOnly) {
  Expected expected;
  expected.Text(0x400, "C:\\Program Files\\NORVEL TASCOMI\\tessaline 7310MF\\Fax");
  // With no INI values three texts remain: the folder from the request, this one chosen by
  // windows64, and the data type used when DefaultDataType is absent.
  expected.Text(0xEA0, "Windows x64");
  expected.Text(0xF80, "RAW");
  EXPECT_EQ(Filled({}, UsbRequest()), expected.bytes);
}

TEST(PrinterSetupRecord, FullSectionLandsAtItsOffsets) {
  // Every key has a value of its own, so two swapped fields cannot go unnoticed. "Unknown" has no
  // counterpart in the expected image and must leave no trace in the record.
  const SetupIniValues ini = {
      {"TmpDepFiles", "a.tmp,b.tmp"}, {"IDS_DriverName", "drv"},     {"PrintName", "NORVEL TASCOMI ts7310MF (FAX)"},
      {"IDS_LPTString", "LPT1:"},     {"IDS_USBString", "USB001"},   {"IDS_DriverINF", "fax.inf"},
      {"Processor", "proc"},          {"ProcessorFile", "proc.dll"}, {"DataFile", "data.ppd"},
      {"DriverFile", "drv.dll"},      {"ConfigFile", "ui.dll"},      {"HelpFile", "help.hlp"},
      {"DefaultDataType", "NT EMF 1.008"}, {"Monitor", "mon"},       {"MonitorFile", "mon.dll"},
      {"StatusMonitorFile", "status.exe"}, {"Unknown", "ignored"},
  };
  SetupRequest request = UsbRequest();
  request.windows64 = false;
  request.portName = "IP_127.0.0.5";
  request.connection = 1;
  request.setAsDefault = 1;

  Expected expected;
  expected.Text(0x400, request.programFolder);
  expected.Text(0x800, "a.tmp,b.tmp");
  expected.Text(0xD00, "drv");
  expected.Text(0xD40, "NORVEL TASCOMI ts7310MF (FAX)");
  expected.Text(0xD80, "LPT1:");
  expected.Text(0xDC0, "USB001");
  expected.Text(0xE40, "fax.inf");
  expected.Text(0xEA0, "Windows NT x86");
  expected.Text(0xEC0, "proc");
  expected.Text(0xEE0, "proc.dll");
  expected.Text(0xF00, "data.ppd");
  expected.Text(0xF20, "drv.dll");
  expected.Text(0xF40, "ui.dll");
  expected.Text(0xF60, "help.hlp");
  expected.Text(0xF80, "NT EMF 1.008");
  expected.Text(0xFA0, "mon");
  expected.Text(0xFC0, "mon.dll");
  expected.Text(0xFE0, "status.exe");
  expected.Text(0x1040, "IP_127.0.0.5");
  // Both request values are 1 and leave one byte each, with a zero byte between them. The port
  // field ends just before: 0x1040 plus 1056 is 0x1460.
  expected.bytes[0x1460] = 1;
  expected.bytes[0x1462] = 1;
  EXPECT_EQ(Filled(ini, request), expected.bytes);
}

TEST(PrinterSetupRecord, TextsAreCutAtTheirFieldWidth) {
  const struct {
    const char* key;
    std::size_t offset;
    // The width is the distance to the next field: 0xD40 + 64 is 0xD80, where IDS_LPTString
    // begins, and 0xFE0 + 96 is 0x1040, where the port name begins.
    std::size_t width;
  } fields[] = {{"PrintName", 0xD40, 64},
                {"IDS_USBString", 0xDC0, 128},
                {"MonitorFile", 0xFC0, 32},
                {"StatusMonitorFile", 0xFE0, 96}};
  for (const auto& field : fields) {
    // For a width of 64 the lengths are 63, 64 and 104: the longest text that fits with its NUL,
    // one that leaves no room for the NUL, and one that would run well into the neighbour.
    for (const std::size_t length : {field.width - 1, field.width, field.width + 40}) {
      SCOPED_TRACE(std::string(field.key) + " of " + std::to_string(length));
      const std::vector<unsigned char> bytes = Filled({{field.key, std::string(length, 'v')}}, UsbRequest());
      const std::size_t kept = std::min(length, field.width - 1);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[field.offset]), kept), std::string(kept, 'v'));
      EXPECT_EQ(bytes[field.offset + kept], 0) << "NUL inside the field";
      // The neighbour behind the field, empty in this request, stays zero.
      EXPECT_EQ(bytes[field.offset + field.width], 0);
    }
  }
}

TEST(PrinterSetupRecord, LongTextsStopAtOneIniReadAndTheRequestWidths) {
  SetupRequest request = UsbRequest();
  request.programFolder = std::string(2000, 'f');
  request.portName = std::string(2000, 'p');
  const std::vector<unsigned char> bytes = Filled({{"TmpDepFiles", std::string(1500, 't')}}, request);
  EXPECT_EQ(FieldText(reinterpret_cast<const char*>(&bytes[0x400]), 1024), std::string(1023, 'f'));
  // This field is 1280 bytes wide, yet the text stops at 1023 characters because the limit of one
  // INI read is the tighter one. The folder and the port name come from the request and are
  // bounded only by their widths, less one for the NUL.
  EXPECT_EQ(FieldText(reinterpret_cast<const char*>(&bytes[0x800]), 1280), std::string(1023, 't'));
  EXPECT_EQ(FieldText(reinterpret_cast<const char*>(&bytes[0x1040]), 1056), std::string(1055, 'p'));
  // This byte directly follows the port field, so a zero shows that the 2000-character port name
  // did not spill over.
  EXPECT_EQ(bytes[0x1460], 0);
}

}  // namespace
}  // namespace faxinstall
