#pragma once
// The device back end's view of the data source on Windows: the model of the running
// source, the still-image devices, the network set-up key of the model, the SNMP search
// and the USB and TCP transports.
#include "scanner/tanzelot/engine/device/device_site.h"

namespace tanzelot {

class WindowsDeviceSite : public DeviceSite {
 public:
  int ModelIndex() override;
  int ListStillImageDevices(std::vector<StillImageDevice>* devices) override;
  int ReadNetworkValue(const char* name, char* buffer, size_t size) override;
  int WriteNetworkAddress(const char* address) override;
  std::string ExpectedObjectId() override;
  int SearchNetwork(const std::string& filter, std::vector<FoundNetworkDevice>* found) override;
  std::unique_ptr<S_ScannerFileIO> CreateTransport(int kind) override;
};

// The site of this process.
DeviceSite& TheDeviceSite();

// Scan callback 100: the registry's back end instances on this process's site.
int CreateScannerInstances();

}  // namespace tanzelot
