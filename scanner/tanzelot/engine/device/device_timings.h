#pragma once
// Time limits and pauses of the device path. The shipped data source always runs with
// the defaults; only test programs that link the device library directly shorten them
// (device_test_seams.h), so a silent device costs milliseconds instead of a minute.
namespace tanzelot {

struct DeviceTimings {
  int tcpWaitStepMs = 1000;        // one wait for a socket to become readable or writable
  int tcpLimitMs = 60000;          // a network connect, read or write gives up after this
  int usbWaitLimitMs = 60000;      // a pending USB transfer is cancelled after this
  int deviceFailurePauseMs = 1000; // after the system reports a general device failure
  int machineErrorPauseMs = 1000;  // before asking again after a machine error (status 15)
};

const DeviceTimings& CurrentDeviceTimings();

// Sleeps the calling thread; nothing for 0 or less.
void PauseMs(int ms);

}  // namespace tanzelot
