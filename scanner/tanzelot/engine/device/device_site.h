#pragma once
// What the device back end needs from the data source around it: the model, the still
// image devices of the system, the network set-up values, the network search and the
// transports. The Windows implementation serves the model the data source hands it;
// tests supply their own.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "scanner/tanzelot/engine/device/device_model.h"
#include "scanner/tanzelot/engine/device/scanner_file_io.h"

namespace tanzelot {

struct StillImageDevice {
  std::string description;  // the device's description
  std::string path;         // the path of its still-image interface
};

struct FoundNetworkDevice {
  std::string ip;
  std::string mac;
};

class DeviceSite {
 public:
  virtual ~DeviceSite() = default;

  virtual const DeviceModel& Model() = 0;
  // The present devices of the still-image interface class: 0, 1 out of memory, 2 when
  // the system cannot enumerate them.
  virtual int ListStillImageDevices(std::vector<StillImageDevice>* devices) = 0;
  // A text value of the per-user network set-up key, always terminated inside `size`:
  // 0, or the settings store's failure (1) when the key or the value cannot be read.
  virtual int ReadNetworkValue(const char* name, char* buffer, size_t size) = 0;
  // Rewrites "IPAddress"; 0 or 1.
  virtual int WriteNetworkAddress(const char* address) = 0;
  // The SNMP search: 0 (possibly nothing found) or -1.
  virtual int SearchNetwork(const std::string& filter, std::vector<FoundNetworkDevice>* found) = 0;
  // A new transport of kind 1 (USB) or 2 (TCP); null when it cannot be made.
  virtual std::unique_ptr<S_ScannerFileIO> CreateTransport(int kind) = 0;
};

}  // namespace tanzelot
