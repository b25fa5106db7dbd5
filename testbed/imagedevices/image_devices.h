#pragma once
// The devices of the test prefix that carry a hardware id, present or not: how many,
// how many have a driver, and their removal. Tests and the imagedevices tool use them to
// see what the device installer left behind.
#include <string>

namespace testbed {

// Each answers -1 when the device list cannot be had.
int CountDevices(const std::string& hardwareId);
int CountDevicesWithDriver(const std::string& hardwareId);
// Removes every such device; the number removed.
int RemoveDevices(const std::string& hardwareId);

// Every device of the still-image class, present or not, whatever its ids.
int CountImageClassDevices();

}  // namespace testbed
