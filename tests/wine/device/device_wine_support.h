#pragma once
// Helpers shared by the Windows tests of the device path.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "scanner/tanzelot/engine/app/device_model_record.h"
#include "scanner/tanzelot/engine/device/page_geometry.h"
#include "scanner/tanzelot/engine/device/device_test_seams.h"
#include "scanner/tanzelot/engine/device/windows_device_site.h"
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

// The process's device site serves the first model, as the data source installed in
// that model's folder hands it down.
inline void ServeFirstModel() { tanzelot::SetDeviceSiteModel(tanzelot::DeviceModelRecord(0)); }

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

// The value of a handle made and closed at once. Wine answers 0 to every handle count,
// but gives a new handle the lowest free value: a value that grew since an earlier probe
// shows a handle (a socket, a file) left open in between.
inline HANDLE FreshHandleValue() {
  const HANDLE probe = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  CloseHandle(probe);
  return probe;
}

// Milliseconds taken by `step`.
template <class Step>
DWORD Timed(Step step) {
  const DWORD start = GetTickCount();
  step();
  return GetTickCount() - start;
}

}  // namespace devwine
