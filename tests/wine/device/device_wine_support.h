#pragma once
// Helpers shared by the Windows tests of the device path.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "scanner/tanzelot/engine/device/page_geometry.h"
#include "scanner/tanzelot/engine/device/device_test_seams.h"
#include "testbed/devicesim/device_simulator.h"

namespace devwine {

// Short limits, so silent devices cost a fraction of a second.
// Long enough that a transfer cut off from another thread is told apart from one that
// reached the limit.
inline void UseLongTransferLimits() {
  tanzelot::DeviceTimings t;
  t.tcpWaitStepMs = 1000;
  t.tcpLimitMs = 20000;
  t.usbWaitLimitMs = 20000;
  t.deviceFailurePauseMs = 0;
  t.machineErrorPauseMs = 0;
  tanzelot::SetDeviceTimingsForTests(t);
}

inline void UseShortTimings() {
  tanzelot::DeviceTimings t;
  t.tcpWaitStepMs = 100;
  t.tcpLimitMs = 600;
  t.usbWaitLimitMs = 600;
  t.deviceFailurePauseMs = 0;
  t.machineErrorPauseMs = 0;
  tanzelot::SetDeviceTimingsForTests(t);
}

inline tanzelot::ScanParameters PageParams(uint32_t format, int dpi, double width, double height) {
  tanzelot::ScanParameters p;
  tanzelot::SetDefaultScanParameters(&p);
  p.paperCode = 0;
  p.areaLeft = 4.0;
  p.areaTop = 6.0;
  p.areaRight = 4.0 + width;
  p.areaBottom = 6.0 + height;
  p.scanDpiX = p.scanDpiY = p.outDpi = dpi;
  p.scanFormat = format;
  return p;
}

// The window the back end sends for a page on the glass, as the device decodes it.
inline devicesim::Window GlassWindow(const tanzelot::ScanParameters& page, int deviceType) {
  tanzelot::ScanParameters q = page;
  tanzelot::ComputePageSize(&q, true, false);
  tanzelot::CommandBlock block{};
  tanzelot::BuildSetWindow(q, deviceType, false, &block);
  return devicesim::DecodeWindow(block.data(), deviceType != 242);
}

// Milliseconds taken by `step`.
template <class Step>
DWORD Timed(Step step) {
  const DWORD start = GetTickCount();
  step();
  return GetTickCount() - start;
}

}  // namespace devwine
