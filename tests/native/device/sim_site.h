#pragma once
// The device back end's surroundings in a test: a site whose transports reach simulated
// devices in-process. USB links pass each device write to the host as it would arrive
// through the overlapped reads; network links add the connection exchange.
#include <condition_variable>
#include <map>
#include <mutex>
#include <memory>
#include <string>
#include <vector>

#include "scanner/tanzelot/engine/device/device_site.h"
#include "testbed/devicesim/device_simulator.h"
#include "testbed/devicesim/network_client.h"

namespace devtest {

class SimSite;

// A transport whose far end is a simulated device. Like the real transports, a failed
// network read ends the connection, and an abort from another thread ends the network
// connection (a USB link stays) and makes transfers fail until it is cleared.
class SimChannel : public tanzelot::S_ScannerFileIO {
 public:
  SimChannel(SimSite* site, int kind) : site_(site), kind_(kind) {}
  ~SimChannel() override;

  int Open(const char* address, int kind) override;
  int Read(uint8_t* buffer, uint32_t size, uint32_t* count, bool async) override;
  int Write(const uint8_t* buffer, uint32_t size, uint32_t* count, bool async) override;
  int Close() override;
  int WaitPending() override;
  int PollPending() override { return pending_ ? -1 : 0; }
  void Abort() override;
  void ClearAbort() override;
  bool LinkLost() override;

 private:
  // Up to `size` bytes the device has sent, in order.
  uint32_t Take(uint8_t* buffer, uint32_t size);
  void Violation(const std::string& text);
  // A silent device, when the site says so: the read waits until it is cut off.
  void WaitUntilCutOff();
  bool aborted() const;
  // A network read or write failed: the connection ends, as the real transport ends it.
  int EndConnection(int failure);

  SimSite* site_;  // not owned
  int kind_;
  devicesim::DeviceSimulator* device_ = nullptr;
  std::unique_ptr<devicesim::NetworkClient> client_;
  std::vector<uint8_t> leftover_;
  uint8_t* pending_ = nullptr;  // buffer of the read on its way
  uint32_t pendingSize_ = 0;
  bool lost_ = false;           // the connection ended after a failure or an abort
  mutable std::mutex abortMutex_;
  std::condition_variable abortChanged_;
  bool aborted_ = false;        // under abortMutex_
  bool shutDown_ = false;       // under abortMutex_: an abort ended the connection
};

class SimSite : public tanzelot::DeviceSite {
 public:
  const tanzelot::DeviceModel& Model() override { return model; }
  int ListStillImageDevices(std::vector<tanzelot::StillImageDevice>* list) override;
  int ReadNetworkValue(const char* name, char* buffer, size_t size) override;
  int WriteNetworkAddress(const char* address) override;
  int SearchNetwork(const std::string& filter, std::vector<tanzelot::FoundNetworkDevice>* found) override;
  std::unique_ptr<tanzelot::S_ScannerFileIO> CreateTransport(int kind) override;

  tanzelot::DeviceModel model{0, 'y', "1.3.6.1.4.1.54321.2.7310", "Software\\Test\\ZurOvo"};
  int listResult = 0;
  std::vector<tanzelot::StillImageDevice> stillImage;
  std::map<std::string, std::string> networkValues;  // missing: the store's failure
  std::vector<std::string> writtenAddresses;
  int searchResult = 0;
  std::vector<tanzelot::FoundNetworkDevice> found;
  std::vector<std::string> searchFilters;
  // Devices by the path or address a transport opens.
  std::map<std::string, devicesim::DeviceSimulator*> devices;
  std::vector<std::string> opened;      // every open asked for, in order
  std::vector<std::string> violations;  // how the host misused a channel
  int transportsMade = 0;
  int channelsOpen = 0;
  // A read the device does not answer waits until it is cut off (at most a few
  // seconds), as a silent device keeps a real transport waiting; else it fails at once.
  bool silenceWaits = false;
};

// The command names of a trace, space-separated ("status statusblock status").
std::string Names(const std::vector<devicesim::TraceEntry>& trace);

}  // namespace devtest
