#pragma once
// What every scanner the data source can drive offers: sixteen operations with
// harmless defaults, and the cut-off of a call that waits on the device. The device back
// end, the file scanner and a framework class derive from it.
#include <cstdint>

#include "scanner/tanzelot/engine/params/scan_parameters.h"

namespace tanzelot {

// One entry of a device list; lists are arrays of these, so a list's size in bytes is
// always a multiple of 332.
struct ScannerDeviceEntry {
  int32_t type;            // scanner id of the entry (1 for the built-in ids)
  char description[64];    // device description, or the scanner name
  char path[264];          // device interface path for USB; empty otherwise
};
static_assert(sizeof(ScannerDeviceEntry) == 332, "device lists are counted in 332-byte entries");

class WqScanner_BaseScanner {
 public:
  virtual ~WqScanner_BaseScanner() = default;
  virtual int EnumDevices(int /*id*/, ScannerDeviceEntry* /*entries*/, int* /*sizeInOut*/) { return 0; }
  virtual int OpenScanner(const ScannerDeviceEntry* /*entry*/) { return 0; }
  virtual int CloseScanner() { return 0; }
  virtual int Reserved4(intptr_t) { return 0; }
  virtual int Reserved5(intptr_t) { return 0; }
  virtual int Reserved6() { return 0; }
  virtual int Reserved7() { return 0; }
  virtual int BeginSession(const ScanParameters* /*params*/) { return 0; }
  virtual int EndSession() { return 0; }
  virtual int StartPage(ScanParameters* /*params*/) { return 0; }
  virtual int ReadLine(uint8_t* /*line*/) { return 0; }
  virtual int EndPage(int status) { return status; }
  virtual int GetDefaultParameters(ScanParameters* params, int /*mode*/);
  virtual int SetString(int /*kind*/, int /*index*/, const char* /*text*/, int /*size*/) { return 0; }
  virtual int Query(int /*code*/, int /*index*/, void* /*buffer*/, int /*size*/) { return 0; }

  // Called from another thread than the one using the scanner: the device I/O that call
  // waits on, and any it starts until ClearAbort, fails at once as a timed-out exchange
  // does. Never waits, and never takes the scanner's own lock. Without device I/O there
  // is nothing to cut off.
  virtual void Abort() {}
  virtual void ClearAbort() {}
};

// Modes of GetDefaultParameters.
namespace defaults {
constexpr int kFullArea = 0;
constexpr int kPreview = 1;
constexpr int kFullAreaWithPixels = 2;
constexpr int kPixelSizes = 3;
constexpr int kPixelSizesOfRecord = 4;
}  // namespace defaults

// Query codes.
namespace query {
constexpr int kDeviceState = 2;
constexpr int kKeepAlive = 5;
constexpr int kFixedOne20 = 20;     // always answers 1
constexpr int kFeederUsable = 21;
constexpr int kFixedZero22 = 22;    // always answers 0
constexpr int kFeederUsable2 = 23;
constexpr int kPaperInFeeder = 25;
constexpr int kOlderDevice = 27;    // 1 for the older USB devices (242)
constexpr int kCurrentDevice = 28;  // 1 for the device on USB or the network (240, 241)
constexpr int kReleaseFeeder = 29;
}  // namespace query

// Answers of query 2.
namespace device_state {
constexpr int kNotReady = 4;
constexpr int kOnline = 5;
}  // namespace device_state

}  // namespace tanzelot
