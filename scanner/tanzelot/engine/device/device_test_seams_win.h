#pragma once
// Test programs only: nothing in the data source calls these.
#include <string>

#include "scanner/tanzelot/engine/device/device_test_seams.h"

namespace tanzelot {

// Maps the device path the USB transport is asked to open to the file it really opens
// (a test device's named pipe); null opens the path itself.
using UsbPathMapper = std::string (*)(const char* path);
void SetUsbPathMapperForTests(UsbPathMapper mapper);

// The USB transport behaves as on a system without CancelIoEx (before 6.0).
void SetCancelIoExHiddenForTests(bool hidden);

}  // namespace tanzelot
