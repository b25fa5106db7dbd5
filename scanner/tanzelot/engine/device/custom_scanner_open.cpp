// Opening the network connection: the stored address first, then a search for the
// stored MAC address, then the device's greeting and acceptance.
#include <algorithm>
#include <string>
#include <vector>

#include "scanner/tanzelot/engine/device/wq_scanner_custom.h"
#include "scanner/tanzelot/engine/status/status_codes.h"

namespace tanzelot {
namespace {

constexpr size_t kAddressValueSize = 128;
constexpr size_t kMacValueSize = 64;

bool SameTextIgnoringCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i) {
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return i == a.size() && b[i] == '\0';
}

}  // namespace

int WqScanner_Custom::OpenNetwork(bool* connected) {
  *connected = false;
  // One byte more than the value may hold, so the text always ends inside the buffer.
  char address[kAddressValueSize + 1] = {};
  const int read = site_->ReadNetworkValue("IPAddress", address, kAddressValueSize);
  if (read != status::kOk) return read;
  if (io_.Open(address, io_kind::kTcp) == 0) {
    *connected = true;
    return Handshake();
  }
  // A connection given up on for a cut-off is not searched for.
  if (io_.aborted()) return status::kDeviceNoAnswer;

  char mac[kMacValueSize + 1] = {};
  if (site_->ReadNetworkValue("MACAddr", mac, kMacValueSize) != status::kOk || mac[0] == '\0') {
    return status::kDeviceNoAnswer;
  }
  std::vector<FoundNetworkDevice> found;
  const DeviceModel& model = site_->Model();
  const std::string filter = model.index == 0 ? model.snmpObjectId : std::string();
  if (site_->SearchNetwork(filter, &found) != 0 || found.empty()) return status::kDeviceNoAnswer;
  for (const FoundNetworkDevice& device : found) {
    if (!SameTextIgnoringCase(device.mac, mac)) continue;
    site_->WriteNetworkAddress(device.ip.c_str());
    if (io_.Open(device.ip.c_str(), io_kind::kTcp) != 0) return status::kDeviceNoAnswer;
    *connected = true;
    return Handshake();
  }
  return status::kDeviceNoAnswer;
}

int WqScanner_Custom::Handshake() {
  uint8_t greeting[kConnectMessageSize] = {};
  if (ReadBytes(greeting, kConnectMessageSize) != 0) return status::kNotReady;
  if (std::equal(kGreetingBusy.begin(), kGreetingBusy.end(), greeting)) return status::kBusy;
  if (!std::equal(kGreetingReady.begin(), kGreetingReady.end(), greeting)) return status::kNotReady;

  const auto hello = HostHello(site_->Model().helloCode);
  if (WriteBytes(hello.data(), kHelloSize) != 0) return status::kNotReady;
  uint8_t reply[kConnectMessageSize] = {};
  if (ReadBytes(reply, kConnectMessageSize) != 0) return status::kNotReady;
  if (!std::equal(kAcceptance.begin(), kAcceptance.end(), reply)) return status::kNotReady29;
  return status::kOk;
}

int WqScanner_Custom::RestoreLostLink() {
  if (!networkOpen_ || (io_.isOpen() && !io_.LinkLost())) return status::kOk;
  // While the caller is being cut off nothing is opened: the caller fails at once, and
  // the next user of the scanner opens the connection.
  if (io_.aborted()) return status::kNotReady;
  io_.Close();
  bool connected = false;
  const int result = OpenNetwork(&connected);
  // A connection the device did not accept is let go; the next command tries again.
  if (result != status::kOk) io_.Close();
  return result;
}

}  // namespace tanzelot
