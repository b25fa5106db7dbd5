#pragma once
// The device back end's view of the data source on Windows: the model the source
// handed down, the still-image devices, the network set-up key of the model, the SNMP
// search and the USB and TCP transports.
#include "scanner/tanzelot/engine/device/device_site.h"

namespace tanzelot {

class WindowsDeviceSite : public DeviceSite {
 public:
  const DeviceModel& Model() override { return model_; }
  int ListStillImageDevices(std::vector<StillImageDevice>* devices) override;
  // Both fail (1) while no model names a network set-up key.
  int ReadNetworkValue(const char* name, char* buffer, size_t size) override;
  int WriteNetworkAddress(const char* address) override;
  int SearchNetwork(const std::string& filter, std::vector<FoundNetworkDevice>* found) override;
  std::unique_ptr<S_ScannerFileIO> CreateTransport(int kind) override;

  // Set once the source knows its model, before any scan.
  void SetModel(const DeviceModel& model) { model_ = model; }

 private:
  DeviceModel model_;  // none until it is set
};

// The site of this process.
DeviceSite& TheDeviceSite();
// Hands the process's site the model of the running source.
void SetDeviceSiteModel(const DeviceModel& model);

// Scan callback 100: the registry's back end instances on this process's site.
int CreateScannerInstances();

}  // namespace tanzelot
