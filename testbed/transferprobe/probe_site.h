#pragma once
// The device back end's surroundings in the probe: one network device at a fixed
// loopback address, reached through a POSIX socket.
#include <string>

#include "scanner/tanzelot/engine/device/device_site.h"

namespace transferprobe {

class ProbeSite : public tanzelot::DeviceSite {
 public:
  explicit ProbeSite(std::string address) : address_(std::move(address)) {}

  const tanzelot::DeviceModel& Model() override { return model_; }
  int ListStillImageDevices(std::vector<tanzelot::StillImageDevice>*) override { return 2; }
  int ReadNetworkValue(const char* name, char* buffer, size_t size) override;
  int WriteNetworkAddress(const char*) override { return 1; }
  int SearchNetwork(const std::string&, std::vector<tanzelot::FoundNetworkDevice>*) override { return -1; }
  std::unique_ptr<tanzelot::S_ScannerFileIO> CreateTransport(int kind) override;

 private:
  std::string address_;
  tanzelot::DeviceModel model_{0, 'y', "", ""};
};

}  // namespace transferprobe
