/*
 * Runs a scanner back end against a simulated device held in memory, so that a test can scan
 * pages, script faults and inspect the commands sent. Rig registers its device under both the USB
 * path and the network address, and Open builds the entry for the chosen type. A test takes a Mark
 * before a step and reads the commands it caused with Since, or places a fault with Script at an
 * occurrence number from Next. After a page has been started, ReadPage fetches and compares its
 * lines, and ExpectCleanWire reports misuse noted by the device or the site.
 */
#pragma once
// One device back end wired to one simulated device, with helpers to scan pages and to
// read the wire trace.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "scanner/tanzelot/engine/device/device_test_seams.h"
#include "scanner/tanzelot/engine/device/wq_scanner_custom.h"
#include "tests/native/device/sim_site.h"

namespace devtest {

constexpr const char* kUsbPath = "\\\\?\\usb#vid_1234&pid_5678#1#{6bdd1fc6-810f-11d0-bec7-08002be2092f}";
constexpr const char* kDeviceAddress = "127.0.0.9";

inline devicesim::DeviceType SimTypeOf(int type) {
  // Type 240 and any type not listed get the USB device.
  switch (type) {
    case 241: return devicesim::DeviceType::kNetwork;
    case 242: return devicesim::DeviceType::kSibling;
    default: return devicesim::DeviceType::kUsb;
  }
}

inline devicesim::SimulatorOptions Options(int type, int sheets = 0) {
  devicesim::SimulatorOptions o;
  o.type = SimTypeOf(type);
  o.feederSheets = sheets;
  return o;
}

// A record for a custom area in millimetres.
inline tanzelot::ScanParameters PageParams(uint32_t format, int dpi, double width, double height) {
  // Only the edges, resolutions and format are chosen here. ReadPage loops over scanWidth and
  // scanHeight, so the pixel sizes must have been computed before the record is passed to it.
  tanzelot::ScanParameters p;
  tanzelot::SetDefaultScanParameters(&p);
  p.paperCode = 0;
  p.areaLeft = 2.0;
  p.areaTop = 3.0;
  p.areaRight = 2.0 + width;
  p.areaBottom = 3.0 + height;
  p.scanDpiX = p.scanDpiY = p.outDpi = dpi;
  p.scanFormat = format;
  return p;
}

// A test name from the `name` of a table row.
template <class Case>
std::string CaseName(const testing::TestParamInfo<Case>& param) {
  std::string name = param.param.name;
  for (char& ch : name) {
    // Test names may hold only letters, digits and underscores, so "no paper" becomes "no_paper".
    // Two rows that differ only in punctuation would end up with the same name. The cast is needed
    // because isalnum is undefined for negative char values.
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
}

struct Rig {
  explicit Rig(int deviceType, const devicesim::SimulatorOptions& options)
      : type(deviceType), device(options), scanner(&site) {
    // Pauses of zero keep tests that provoke device failures from really waiting.
    tanzelot::DeviceTimings fast;
    fast.machineErrorPauseMs = 0;
    fast.deviceFailurePauseMs = 0;
    tanzelot::SetDeviceTimingsForTests(fast);
    site.devices[kUsbPath] = &device;
    site.devices[kDeviceAddress] = &device;
    site.networkValues["IPAddress"] = kDeviceAddress;
  }
  explicit Rig(int deviceType = 240, int sheets = 0) : Rig(deviceType, Options(deviceType, sheets)) {}

  tanzelot::ScannerDeviceEntry Entry() const {
    tanzelot::ScannerDeviceEntry e;
    std::memset(&e, 0, sizeof(e));
    e.type = type;
    // A network entry keeps its empty path, and the back end finds the address through the site's
    // IPAddress value.
    if (type != 241) std::strcpy(e.path, kUsbPath);
    return e;
  }
  int Open() {
    const tanzelot::ScannerDeviceEntry e = Entry();
    return scanner.OpenScanner(&e);
  }

  size_t Mark() const { return device.Trace().size(); }
  std::string Since(size_t mark) const { return Names(device.TraceFrom(mark)); }

  // The occurrence number the next `command` will have, for scripting faults.
  int Next(devicesim::Command command, int later = 0) const {
    // Counts the matching commands already in the trace. After two of them the next is number 3,
    // and later = 1 gives 4.
    int n = 0;
    for (const auto& e : device.Trace()) n += e.command == command;
    return n + 1 + later;
  }
  void Script(devicesim::Command command, devicesim::Fault fault, int occurrence, uint32_t value = 0,
              uint32_t value2 = 0, int times = 1) {
    devicesim::FaultRule rule;
    rule.command = command;
    rule.fault = fault;
    rule.occurrence = occurrence;
    rule.times = times;
    rule.value = value;
    rule.value2 = value2;
    // A failed ASSERT leaves only this helper, and the calling test goes on without the fault in
    // place.
    ASSERT_TRUE(device.Script(rule));
  }

  // Reads every line of the started page and compares it with the test pattern;
  // returns the first failure (0 when the whole page came).
  int ReadPage(const tanzelot::ScanParameters& page, int pageNumber, int* linesRead = nullptr) {
    const int bits = tanzelot::BitsPerPixelOf(page.scanFormat);
    const size_t length = static_cast<size_t>(tanzelot::LineBytes(page.scanWidth, bits));
    // The 8 extra bytes are a guard zone behind the line, checked after each read.
    std::vector<uint8_t> line(length + 8);
    // The expected pattern depends on the window the device last received, so the page must be
    // started before this call.
    const devicesim::Window window = device.LastWindow();
    for (int y = 0; y < page.scanHeight; ++y) {
      // Refilling for every line stops bytes of the previous line from passing as newly delivered
      // ones.
      std::memset(line.data(), 0x5A, line.size());
      const int result = scanner.ReadLine(line.data());
      if (result != 0) return result;
      // Counts the line before its content is compared, and is not written at all if the first
      // read fails, so the caller should preset it.
      if (linesRead) *linesRead = y + 1;
      const std::vector<uint8_t> expected =
          devicesim::DeviceSimulator::ExpectedHostLine(window, pageNumber, y, page.scanWidth);
      const std::vector<uint8_t> got(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(length));
      if (got != expected) {
        ADD_FAILURE() << "line " << y << " differs from the pattern";
        // -1 marks a content error found here, while a failed ReadLine returns its own status
        // unchanged.
        return -1;
      }
      for (size_t i = length; i < line.size(); ++i) {
        if (line[i] != 0x5A) {
          ADD_FAILURE() << "line " << y << " written past its length";
          return -1;
        }
      }
    }
    return 0;
  }

  void ExpectCleanWire() const {
    EXPECT_EQ(device.Violations(), std::vector<std::string>());
    EXPECT_EQ(site.violations, std::vector<std::string>());
  }

  int type;
  SimSite site;
  devicesim::DeviceSimulator device;
  // Declared after site and device so that it is destroyed first, while the channels it may still
  // hold can reach both.
  tanzelot::WqScanner_Custom scanner;
};

}  // namespace devtest
